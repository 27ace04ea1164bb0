// A stand-in for the transfer program. It lives in the test's application folder as
// "Comport" and does what the file "scenario" there says:
//   result=TEXT / result.OP=TEXT  RtnInf.rtn gets TEXT ("none": no file); OP is the
//                                 operation number (10 list, 3 send, 1 load, ...)
//   names=PATH                    a list copies PATH to the Name.bin it is given
//   song=PATH                     a load copies PATH to the Forward.ti it is given
//   sleep=MS                      waits before it ends
//   crash=1                       ends by a signal
//   deaf=1                        does not end when asked to (SIGTERM)
//   exit=N                        ends with exit code N (0 when not given)
// Every call is appended to "calls.log" (arguments separated by "|"), and its process
// number to "pids.log"; a send or play of the current song keeps the Forward.ti it got
// as "sent.ti".
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const fs::path folder = fs::path(argv[0]).parent_path();
  std::map<std::string, std::string> scenario;
  std::ifstream in(folder / "scenario");
  for (std::string line; std::getline(in, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos) scenario[line.substr(0, eq)] = line.substr(eq + 1);

  std::string call;
  for (int i = 1; i < argc; ++i) call += std::string(i > 1 ? "|" : "") + argv[i];
  if (scenario["deaf"] == "1") std::signal(SIGTERM, SIG_IGN);
  std::ofstream(folder / "calls.log", std::ios::app) << call << "\n";
  std::ofstream(folder / "pids.log", std::ios::app) << ::getpid() << "\n";

  const std::string op = argc > 2 ? argv[2] : "";
  auto copy = [](const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  };
  if (op == "10" && scenario.count("names") && argc > 4) copy(scenario["names"], argv[4]);
  if (op == "1" && scenario.count("song") && argc > 4) copy(scenario["song"], argv[4]);
  if ((op == "3" || op == "4") && argc > 4) copy(argv[4], (folder / "sent.ti").string());

  if (scenario.count("sleep")) std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(scenario["sleep"])));
  if (scenario["crash"] == "1") std::raise(SIGKILL);

  std::string result = scenario.count("result." + op) ? scenario["result." + op] : scenario["result"];
  if (scenario.count("result." + op) == 0 && scenario.count("result") == 0) result = "none";
  if (result != "none") std::ofstream(folder / "RtnInf.rtn") << result;
  return scenario.count("exit") ? std::stoi(scenario["exit"]) : 0;
}
