/*
 * Checks the text that exceptions and error infos carry, how a source location is printed, and
 * what a throw leaves in the log. The first tests need no log: they build the objects directly and
 * compare what() or formatted buffers. The ReportHook tests construct a LogCapture first, throw
 * through the helper functions with one shared location, and then compare the captured text. The
 * order matters there, because the capture has to be in place before the throw it is meant to
 * record.
 */
#include "foundation/exception.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "log_capture.h"

namespace nurax {
namespace {

using test::log_everything;
using test::LogCapture;

class DerivedException : public Exception {
 public:
  using Exception::Exception;
};

// A null pointer, an empty C string and an empty std::string all count as no text, and what()
// falls back to the class name.
TEST(Exception, WithoutTextReportsItsClass) {
  EXPECT_STREQ(Exception().what(), "nurax::Exception");
  EXPECT_STREQ(Exception(static_cast<const char*>(nullptr)).what(), "nurax::Exception");
  EXPECT_STREQ(Exception("").what(), "nurax::Exception");
  EXPECT_STREQ(Exception(std::string()).what(), "nurax::Exception");
  // The reference keeps the temporary alive. Calling through the base type shows that the name
  // comes from the dynamic class.
  const Exception& derived = DerivedException("");
  EXPECT_STREQ(derived.what(), "nurax::(anonymous namespace)::DerivedException");
}

// 3000 characters exceed the limit on all three ways in: std::string, C string and error info. The
// 2047 kept characters and the terminator make 2048 bytes.
TEST(Exception, LongTextsAreCutTo2047Characters) {
  const std::string text(3000, 'x');
  EXPECT_EQ(std::strlen(Exception(text).what()), 2047u);
  EXPECT_EQ(std::strlen(Exception(text.c_str()).what()), 2047u);
  const TextualErrorInfo info(text.c_str(), "subject");
  EXPECT_EQ(std::strlen(Exception(info).what()), 2047u);
}

TEST(Exception, CopiesKeepTheMessage) {
  const Exception original("kept");
  Exception copy(original);
  EXPECT_STREQ(copy.what(), "kept");
  // The temporary is gone when what() is called on the next line, so the text must not depend on
  // it.
  copy = Exception("other");
  EXPECT_STREQ(copy.what(), "other");
}

TEST(ErrorInfo, FormatsWithinTheGivenSize) {
  const TextualErrorInfo abc("abc");
  char out[8] = "zzzzzzz";
  // The size includes the terminator: 2 leaves room for one character, and the result counts
  // characters without the terminator.
  EXPECT_EQ(abc.format(out, 2), 1);
  EXPECT_STREQ(out, "a");
  // A null buffer or a zero size yields 0 instead of an error.
  EXPECT_EQ(abc.format(nullptr, 8), 0);
  EXPECT_EQ(abc.format(out, 0), 0);

  // The subject is cut too, and the output stays terminated.
  const TextualErrorInfo with_subject("ab", "subject");
  // The whole text would be "ab ('subject')", 14 characters; a size of 8 keeps the first 7.
  EXPECT_EQ(with_subject.format(out, 8), 7);
  EXPECT_STREQ(out, "ab ('su");
}

TEST(ErrorInfo, ChainsInnerTextThenSubject) {
  char out[128];
  EXPECT_EQ(ErrorInfo("").format(out, sizeof out), 0);
  EXPECT_STREQ(out, "");

  const TextualErrorInfo bad("bad");
  const ErrorInfo outer("x", &bad);
  // The inner text comes first and the outer one becomes the quoted subject: 3 for "bad", 1 for
  // the space, 5 for "('x')", so 9.
  EXPECT_EQ(outer.format(out, sizeof out), 9);
  EXPECT_STREQ(out, "bad ('x')");

  const TextualErrorInfo io("i/o error", "saves\\profiles.dat");
  io.format(out, sizeof out);
  EXPECT_STREQ(out, "i/o error ('saves\\profiles.dat')");
  EXPECT_STREQ(Exception(io).what(), "i/o error ('saves\\profiles.dat')");
}

TEST(SystemErrorInfo, TakesTheLastErrorAndDropsTheLineBreak) {
  ASSERT_EQ(::open("/nonexistent/nurax-test", O_RDONLY), -1);
  // Must directly follow the failed open, since the constructor picks up the current error and
  // another system call could replace it.
  const SystemErrorInfo info;
  EXPECT_EQ(info.code(), static_cast<std::uint32_t>(ENOENT));
  std::ostringstream text;
  text << info;
  EXPECT_EQ(text.str(), std::strerror(ENOENT));

  // A code passed in is used instead of the last error.
  SystemErrorInfo explicit_code(EACCES);
  EXPECT_EQ(explicit_code.code(), static_cast<std::uint32_t>(EACCES));
}

// A missing file name, null or empty, drops the line number with it, as in the second case, where
// 12 is not printed. A missing signature drops only its own part, and with both gone nothing is
// written, not even a separator.
TEST(SourceLocation, WritesOnlyTheParts) {
  struct Case {
    SourceLocation where;
    const char* expected;
  };
  const Case cases[] = {
      {{"src/a.cpp", 12, "void nurax::f(int)"}, "src/a.cpp(12) : nurax::f : "},
      {{"", 12, "void nurax::f(int)"}, "nurax::f : "},
      {{nullptr, 12, "int g()"}, "g : "},
      {{"src/a.cpp", 3, ""}, "src/a.cpp(3) : "},
      {{"", 3, nullptr}, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    write_location(out, c.where);
    EXPECT_EQ(out.str(), c.expected);
  }
}

TEST(SourceLocation, QualifiedNamesOfSignatures) {
  EXPECT_EQ(qualified_function_name("void* nurax::Allocator::allocate(unsigned int)"), "nurax::Allocator::allocate");
  // Spaces and commas inside angle brackets must not split the name: the return type goes as a
  // whole, and the template arguments of b stay.
  EXPECT_EQ(qualified_function_name("std::map<int, int> a::b<std::pair<int, int> >::c(int) const"),
            "a::b<std::pair<int, int> >::c");
  // The first pair of parentheses belongs to the operator's name, so the cut comes at the second.
  EXPECT_EQ(qualified_function_name("bool a::B::operator()(int)"), "a::B::operator()");
  // The space in "operator int" is part of the name, unlike the one after a return type.
  EXPECT_EQ(qualified_function_name("nurax::lark::ConfigAttribute::operator int() const"),
            "nurax::lark::ConfigAttribute::operator int");
  EXPECT_EQ(qualified_function_name("main"), "main");
  EXPECT_STREQ(NURAX_HERE.file, "tests/foundation/exception_test.cpp");
}

const SourceLocation here{"src/game/level.cpp", 42, "void nurax::ob::Level::load(int)"};
const std::string indent(19, ' ');  // the width of "[exception] error: "

TEST(ReportHook, ALocatedThrowWritesOneThreeLineEntryAndThrows) {
  LogCapture log(log_everything);
  try {
    throw_runtime_error(here, "Incorrect stage in save file");
    FAIL() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Incorrect stage in save file");
  }
  // The type stands on the first line; location and message follow, each indented by the 19
  // columns of the prefix plus 4 more.
  EXPECT_EQ(log.text(), "[exception] error: std::runtime_error\n" + indent +
                            "    src/game/level.cpp(42) : nurax::ob::Level::load : \n" + indent +
                            "    Incorrect stage in save file\n");
}

TEST(ReportHook, EveryThrowFunctionThrowsItsType) {
  LogCapture log(log_everything);
  EXPECT_THROW(throw_logic_error(here, "l"), std::logic_error);
  EXPECT_THROW(throw_domain_error(here, "d"), std::domain_error);
  // The template form takes any exception type given to it here, and the log shows that type's
  // full name, including the anonymous namespace.
  EXPECT_THROW(throw_located<DerivedException>(here, "x"), DerivedException);
  const std::string text = log.text();
  EXPECT_NE(text.find("[exception] error: std::logic_error\n"), std::string::npos);
  EXPECT_NE(text.find("[exception] error: std::domain_error\n"), std::string::npos);
  EXPECT_NE(text.find("[exception] error: nurax::(anonymous namespace)::DerivedException\n"), std::string::npos);
}

// Logging must not decide whether the throw happens: with the channel off the exception still
// arrives, report_exception returns false and no log appears.
TEST(ReportHook, ThrowsWhenTheChannelIsOff) {
  LogCapture log;  // no ".log.ini": logging off
  EXPECT_THROW(throw_runtime_error(here, "off"), std::runtime_error);
  EXPECT_FALSE(report_exception(here, std::runtime_error("x")));
  EXPECT_FALSE(log.has_log());
}

TEST(ReportHook, UnknownExceptionsAndUnreportedThrows) {
  LogCapture log(log_everything);
  // Returns false even though it writes its entry, so the result does not tell whether anything
  // was logged.
  EXPECT_FALSE(report_unknown_exception(here));
  try {
    throw_exception("NOT IMPLEMENTED");
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
  }
  // The exact comparison also proves that throw_exception added no entry of its own.
  EXPECT_EQ(log.text(),
            "[exception] error: Unknown Exception:     "
            "src/game/level.cpp(42) : nurax::ob::Level::load : ...\n");
}

}  // namespace
}  // namespace nurax
