/*
 * Checks the text currentExceptionReason gives for an exception caught in a catch-all block.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

template<typename E>
QString reasonOf(E e)
{
    try {
        // Throwing inside try makes e the active exception when currentExceptionReason runs.
        throw e;
    } catch (...) {
        return platform::currentExceptionReason();
    }
}

} // namespace

TEST(Status, AnExceptionKeepsItsReasonWhereItGivesOne)
{
    EXPECT_EQ(reasonOf(std::runtime_error("disken forsvandt")), QStringLiteral("disken forsvandt"));
    EXPECT_EQ(reasonOf(std::bad_alloc()), QStringLiteral("std::bad_alloc"));
    // An empty what() gets the same fallback text as a thrown non-exception.
    EXPECT_EQ(reasonOf(std::runtime_error("")), QStringLiteral("ukendt fejl"));
    EXPECT_EQ(reasonOf(42), QStringLiteral("ukendt fejl"));
}
