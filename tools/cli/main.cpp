// ninetone-cli: batch jobs on the program's own libraries.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* kUsage =
    "usage: ninetone-cli COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  --help                 this text\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fprintf(stderr, "ninetone-cli: unknown command '%s'\n\n%s", argv[1], kUsage);
  return 2;
}
