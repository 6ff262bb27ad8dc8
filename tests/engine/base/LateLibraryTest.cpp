/*
 * Tests filling a table of function pointers from a shared library opened at run time, with the C
 * library as the example, and checks that a failure names the missing library or function.
 */
#include "engine/base/LateLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// One list makes both the members and the load entries, so they cannot drift apart. An entry is
// prefix, then member: (get, pid) gives member pid, bound to getpid.
#define LIBC_FUNCTIONS(X) X(, strlen) X(get, pid)

struct Libc {
  LIBC_FUNCTIONS(TV_LATE_MEMBER)
  bool load(const char *file, std::string &error) {
    return tv::openLateLibrary(file, {LIBC_FUNCTIONS(TV_LATE_ENTRY)}, error);
  }
};

TEST(LateLibraryTest, FillsATableOfTheLibrarysOwnFunctions) {
  Libc libc;
  std::string error;
  ASSERT_TRUE(libc.load("libc.so.6", error)) << error;
  EXPECT_EQ(libc.strlen("four"), 4u);
  EXPECT_EQ(libc.pid(), getpid()) << "the prefix joins the member's name to the function's";
}

TEST(LateLibraryTest, AMissingLibraryOrFunctionSaysWhich) {
  struct Case {
    const char *file;
    const char *symbol;
    const char *named; // in the error
  };
  // The first case fails at opening the file, the second at finding the symbol in a library that
  // does open.
  const Case cases[] = {{"libtavrin-no-such-library.so.1", "strlen", "libtavrin-no-such-library.so.1"},
                        {"libc.so.6", "tavrin_no_such_function", "tavrin_no_such_function"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    void *address = nullptr;
    std::string error;
    EXPECT_FALSE(tv::openLateLibrary(c.file, {{c.symbol, &address}}, error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

} // namespace
