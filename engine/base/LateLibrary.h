#pragma once

#include <initializer_list>
#include <string>

namespace tv {

// A system library opened on first use instead of by the loader at start. The big
// ones a run may never need (sound decoders, the HTTP stack, a database client) each
// bring dozens of libraries of their own, whose loading and relocation otherwise
// delay the first frame and whose touched pages stay resident.
//
// A library's functions are listed once in a macro, e.g.
//   #define CURL_FUNCTIONS(X) X(curl_, easy_init) X(curl_, easy_cleanup)
// and a table of them is
//   struct Curl {
//     CURL_FUNCTIONS(TV_LATE_MEMBER)
//     bool load(std::string &error) {
//       return openLateLibrary("libcurl.so.4", {CURL_FUNCTIONS(TV_LATE_ENTRY)}, error);
//     }
//   };
// with one member of the function's own type for each (here `easy_init`);
// lateTable<Curl>(error) gives the process's one copy. The header still declares the
// functions; only the link to the library goes.
#define TV_LATE_MEMBER(prefix, name) decltype(&::prefix##name) name = nullptr;
#define TV_LATE_ENTRY(prefix, name) ::tv::LateSymbol{#prefix #name, reinterpret_cast<void **>(&name)},

struct LateSymbol {
  const char *name;
  void **address; // where the function's address goes
};

// Opens `file` (a soname) and fills every entry. False, with the loader's reason in
// `error`, when the library or one of the functions is missing. The library stays
// loaded for the life of the process.
bool openLateLibrary(const char *file, std::initializer_list<LateSymbol> symbols, std::string &error);

// The process's one `Table`, loaded by the first call (from any thread); null when it
// cannot be, with the reason in `error` at every call.
template <class Table> const Table *lateTable(std::string &error) {
  static Table table;
  static std::string failure;
  static const bool loaded = table.load(failure);
  error = failure;
  return loaded ? &table : nullptr;
}

} // namespace tv
