/*
 * Checks TObject's runtime type queries on a small hierarchy where TShape adds an interface beside
 * TPersistent. Covered are case-insensitive ClassNameIs, InheritsFrom across several levels,
 * Supports reaching IPaintable from a TObject pointer, and which exception classes derive from
 * which.
 */
#include "host/core/object.h"

#include <gtest/gtest.h>

#include "host/core/sysutils.h"

namespace {

class IPaintable {
public:
  virtual ~IPaintable() = default;
  virtual int Paint() const = 0;
};

// IPaintable is a second base outside the TObject line, so Supports must cross from one base to
// the other.
class TShape : public TPersistent, public IPaintable {
public:
  std::string ClassName() const override { return "TShape"; }
  int Paint() const override { return 1; }
};

class TCircle : public TShape {
public:
  std::string ClassName() const override { return "TCircle"; }
  int Paint() const override { return 2; }
};

TEST(Object, ClassNameIsIgnoresCase) {
  TCircle circle;
  // Compared without regard to case but over the whole name: a prefix such as "TCircl" fails, and
  // so does the empty name.
  EXPECT_TRUE(circle.ClassNameIs("TCircle"));
  EXPECT_TRUE(circle.ClassNameIs("tcircle"));
  EXPECT_FALSE(circle.ClassNameIs("TShape"));
  EXPECT_FALSE(circle.ClassNameIs("TCircl"));
  EXPECT_FALSE(circle.ClassNameIs(""));
}

TEST(Object, InheritsFrom) {
  TCircle circle;
  TShape shape;
  const TObject& o = circle;
  EXPECT_TRUE(o.InheritsFrom<TCircle>());
  EXPECT_TRUE(o.InheritsFrom<TShape>());
  EXPECT_TRUE(o.InheritsFrom<TPersistent>());
  EXPECT_TRUE(o.InheritsFrom<TObject>());
  // A base object is not an instance of its derived class.
  EXPECT_FALSE(shape.InheritsFrom<TCircle>());
}

TEST(Object, SupportsQueriesInterfaces) {
  TCircle circle;
  TPersistent plain;
  TObject* o = &circle;
  IPaintable* p = Supports<IPaintable>(o);
  ASSERT_NE(p, nullptr);
  // The interface pointer found dispatches to TCircle's override, which returns 2.
  EXPECT_EQ(p->Paint(), 2);
  EXPECT_EQ(Supports<IPaintable>(static_cast<TObject*>(&plain)), nullptr);
  // A null object gives null rather than raising.
  EXPECT_EQ(Supports<IPaintable>(static_cast<TObject*>(nullptr)), nullptr);
  const TObject* c = &circle;
  const IPaintable* cp = Supports<IPaintable>(c);
  EXPECT_NE(cp, nullptr);
  IPaintable* out = nullptr;
  EXPECT_TRUE(Supports<IPaintable>(o, out));
  EXPECT_EQ(out, p);
  // The out-parameter form reports success as a bool and, on failure, resets out to null even
  // though it held a pointer before.
  EXPECT_FALSE(Supports<IPaintable>(static_cast<TObject*>(&plain), out));
  EXPECT_EQ(out, nullptr);
}

TEST(Object, ExceptionFamilies) {
  EXPECT_THROW(throw EOutOfRange("x"), EListError);
  EXPECT_THROW(throw EDivByZero("x"), EIntError);
  EXPECT_THROW(throw ERangeError("x"), EIntError);
  EXPECT_THROW(throw EPropertyConvertError("x"), EPropertyError);
  EXPECT_THROW(throw EInvalidOp("x"), EMathError);
  EXPECT_THROW(throw EComponentError("x"), Exception);
  EXPECT_THROW(throw EThread("x"), Exception);
  EXPECT_THROW(throw EInvalidPointer("x"), Exception);
  EXPECT_THROW(throw EInvalidCast("x"), Exception);
  try {
    // The second argument is kept out of the text: what() gives the message alone.
    throw EInOutError("Cannot read 'a': No such file", 2);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot read 'a': No such file");
  }
}

}  // namespace
