#pragma once

// The command line every program of ours reads the same way, through getopt_long: long
// options as `--name value` or `--name=value`, short forms where a program gives them,
// `--` ending the options, and every other word kept in order. Each program then checks the
// values itself. --help prints to standard output and --version says the version (printVersion),
// both exiting 0; a mistake is one line on standard error and exit 2 (usageError).
// Header only, so that a program links nothing more for it.

#include <getopt.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tv {

struct OptionSpec {
  const char *name; // without the dashes
  bool takesValue = false;
  char shortName = 0; // 0: none
};

struct ParsedOption {
  std::string name; // with its dashes as the program spells it: "--stage"
  std::string value;
};

struct CommandLine {
  std::vector<ParsedOption> options; // in the order given
  std::vector<std::string> words;    // the arguments that are not options, in order
};

// Fills `out`; false with `error` naming the argument at fault and what is wrong with it.
inline bool parseCommandLine(int argc, char **argv, const std::vector<OptionSpec> &specs, CommandLine &out,
                             std::string &error) {
  std::vector<option> longOptions;
  // '-' hands back the other words in their place; ':' tells a missing value from an unknown option.
  std::string shortOptions = "-:";
  for (const OptionSpec &spec : specs) {
    longOptions.push_back({spec.name, spec.takesValue ? required_argument : no_argument, nullptr, 0});
    if (spec.shortName) {
      shortOptions += spec.shortName;
      if (spec.takesValue)
        shortOptions += ':';
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  auto shortSpec = [&](int c) -> const OptionSpec * {
    for (const OptionSpec &spec : specs)
      if (spec.shortName == c)
        return &spec;
    return nullptr;
  };
  opterr = 0;
  optind = 0; // 0 restarts getopt_long's scan, also after an earlier parse in the same process
  out = {};
  for (;;) {
    int index = -1;
    int c = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), &index);
    if (c == -1)
      break;
    // The word getopt_long just read, cut short for the message.
    std::string given = argv[optind - 1];
    std::string name = optopt ? std::string("-") + char(optopt) : given.substr(0, given.find('='));
    if (name.size() > 40)
      name = name.substr(0, 40) + "...";
    if (c == 1) {
      out.words.push_back(optarg);
    } else if (c == '?') {
      bool known = false;
      for (const OptionSpec &spec : specs)
        known = known || name == "--" + std::string(spec.name);
      error = known ? name + " takes no value" : "unknown option '" + name + "'";
      return false;
    } else if (c == ':') {
      error = name + " needs a value";
      return false;
    } else if (index >= 0) {
      out.options.push_back({"--" + std::string(specs[index].name), optarg ? optarg : ""});
    } else if (const OptionSpec *spec = shortSpec(c)) {
      out.options.push_back({"--" + std::string(spec->name), optarg ? optarg : ""});
    }
  }
  for (int i = optind; i < argc; ++i)
    out.words.push_back(argv[i]);
  return true;
}

// --version: the program's name and the project's version, on standard output.
inline void printVersion(const char *program) {
  std::printf("%s %s\n", program, TAVRIN_VERSION);
}

// A command-line mistake: one line naming it on standard error, where to read more, exit 2.
inline int usageError(const char *program, const std::string &error) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, error.c_str(), program);
  return 2;
}

} // namespace tv
