#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nt {

// Fills placeholders, one argument per pass, each pass taking the first "%" of the
// text: "%%" gives "%", "%d" the argument as a whole number, "%x" in hexadecimal
// (upper case), "%s" as it stands; any other "%" ends the pass unchanged. Every pass
// uses up one argument.
std::string formatMessage(std::string_view text, const std::vector<std::string>& arguments);

}  // namespace nt
