/*
 * Checks that Windows-1252 bytes survive the trip to QString and back, including 0x80, the euro
 * sign.
 */
#include <gtest/gtest.h>

#include "platform/qt/QtPlatform.h"

namespace pelmora {
namespace {

TEST(QtPlatform, ConvertsWindows1252AtTheWidgetEdge) {
    const std::string text = "St\xF6rung \x80";
    QString q = qt::ToQString(text);
    EXPECT_EQ(q, QString::fromUtf8("St\xC3\xB6rung \xE2\x82\xAC"));
    EXPECT_EQ(qt::FromQString(q), text);
}

} // namespace
} // namespace pelmora
