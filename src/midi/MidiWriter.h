#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nt {

// The bytes every Standard MIDI File writer of the program puts down: numbers, chunks.

// Variable-length quantity of the low 28 bits of a value: 7 bits a byte, most
// significant group first, bit 7 set on every byte but the last.
void appendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value);
// Four bytes, most significant first.
void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);

// A chunk whose body is written in place: startChunk puts its id and a length to fill
// in and tells where that length stands; endChunk fills it with what came after it.
size_t startChunk(std::vector<std::uint8_t>& out, const char (&id)[5]);
void endChunk(std::vector<std::uint8_t>& out, size_t lengthAt);
// A chunk of a body made beforehand.
void appendChunk(std::vector<std::uint8_t>& out, const char (&id)[5], const std::vector<std::uint8_t>& body);

}  // namespace nt
