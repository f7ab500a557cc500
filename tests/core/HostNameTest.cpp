#include <gtest/gtest.h>
#include <unistd.h>

#include "server/status/modLan.h"

namespace pelmora {
namespace {

TEST(HostName, IsTheSystemNameWithoutItsDomain) {
    char system[256] = {};
    ASSERT_EQ(::gethostname(system, sizeof system - 1), 0);
    const std::string name = HostName();
    EXPECT_EQ(name.find('.'), std::string::npos) << name;
    EXPECT_EQ(std::string(system).substr(0, name.size()), name);
    EXPECT_TRUE(name.size() == std::string(system).size() || system[name.size()] == '.');
}

} // namespace
} // namespace pelmora
