// The client's trace: the verbosity the environment variable asks for, and
// the lines that reach standard error at a verbosity and not below it.
#include <gtest/gtest.h>

#include <string>

#include "loopback_address.h"
#include "sim/xmlrpc_server.h"
#include "xmlrpc/XmlRpcClient.h"
#include "xmlrpc/XmlRpcUtil.h"

namespace {

TEST(XmlRpcLogging, VerbosityFromTheVariablesText) {
    struct Case {
        const char* text;
        int level;
    };
    const Case cases[] = {{nullptr, 0}, {"", 0},  {"0", 0},  {"1", 1},  {"5", 5},   {"9", 5},
                          {"-2", 0},    {"x", 0}, {"3x", 0}, {" 3", 0}, {"2.5", 0}, {"99999999999", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(XmlRpc::verbosityFrom(c.text), c.level) << (c.text ? c.text : "(unset)");
}

// A call traced at level 1 names its method on standard error, one line
// each; at 0 the call leaves no trace.
TEST(XmlRpcLogging, TraceGoesToStandardErrorUpToTheVerbosity) {
    vt::sim::XmlRpcServer server(vt::test::uniqueLoopbackAddress(), 0);
    server.setMethod("probe", [](const XmlRpc::XmlRpcValue&) { return XmlRpc::XmlRpcValue(7); });
    ASSERT_TRUE(server.start()) << server.error();
    for (const int level : {0, 1}) {
        XmlRpc::setVerbosity(level);
        XmlRpc::XmlRpcClient client(server.address().c_str(), server.port());
        XmlRpc::XmlRpcValue result;
        testing::internal::CaptureStderr();
        const bool done = client.execute("probe", XmlRpc::XmlRpcValue(), result, 5.0);
        const std::string trace = testing::internal::GetCapturedStderr();
        XmlRpc::setVerbosity(0);
        ASSERT_TRUE(done);
        const bool traced =
            trace.find("XmlRpcClient::execute: method probe completed.\n") != std::string::npos;
        EXPECT_EQ(traced, level == 1) << trace;
    }
    server.stop();
}

}  // namespace
