// The lock library with a client started for a simulated sensor of its own,
// and no time limit, as the library starts.
#pragma once

#include <gtest/gtest.h>

#include "keltrov/keltrov.h"
#include "loopback_address.h"
#include "sim/lock_methods.h"
#include "sim/xmlrpc_server.h"

namespace vt::test {

class LockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FinishCodeBlockingDll();
        lock.install(server);
        ASSERT_TRUE(server.start()) << server.error();
        ASSERT_EQ(StartCodeBlockingDll(server.address().c_str(), server.port()), KELTROV_OK);
    }
    void TearDown() override {
        SetCodeBlockingTimeLimit(0);
        FinishCodeBlockingDll();
    }

    vt::sim::LockMethods lock;
    vt::sim::XmlRpcServer server{uniqueLoopbackAddress()};
};

}  // namespace vt::test
