// GoogleTest and GoogleMock as the Windows prefix built them: a plain test,
// a matcher and a mock.
#include <gmock/gmock.h>  // MOCK_METHOD, matchers
#include <gtest/gtest.h>  // TEST

#include <string>  // the mocked call's argument
#include <vector>  // the matched container

namespace {

class Sink {
public:
    virtual ~Sink() = default;
    virtual void put(const std::string& line) = 0;
};

class MockSink : public Sink {
public:
    MOCK_METHOD(void, put, (const std::string& line), (override));
};

TEST(WindowsCheck, Assertions) {
    EXPECT_EQ(6 * 7, 42);
    EXPECT_THAT((std::vector<int>{1, 2, 3}), testing::ElementsAre(1, 2, 3));
}

TEST(WindowsCheck, Mock) {
    MockSink sink;
    EXPECT_CALL(sink, put(testing::StartsWith("hello"))).Times(1);
    static_cast<Sink&>(sink).put("hello, Wine");
}

}  // namespace
