// A connected library and a simulated sensor that answers the command and
// slot methods.
#pragma once

#include "dravik/sensor_commands.h"
#include "dravik_fixture.h"
#include "sim/sensor_command_methods.h"
#include "sim/sensor_model.h"

namespace vt::test {

class CommandFixture : public DravikFixture {
protected:
    void SetUp() override {
        vt::sim::addSensorCommandMethods(server, model);
        DravikFixture::SetUp();
        ASSERT_EQ(connect(), COMM_OK);
        server.clearCalls();
    }
    // The server's threads use the model, which goes before the base's server.
    void TearDown() override {
        DravikFixture::TearDown();
        server.stop();
    }

    // Connects again with a window for the heartbeat's word; the call log emptied.
    void reconnectWith(RecordingTarget& window) {
        Disconnect(nullptr);
        ASSERT_EQ(connect("sensor", window.window()), COMM_OK);
        server.clearCalls();
    }
    static bool lossReported(const RecordingTarget& window) {
        for (const auto& m : window.messages())
            if (m.wParam == SN_CONNECTION_LOST) return true;
        return false;
    }

    // The parameters of the last request of the method, or an invalid value.
    XmlRpc::XmlRpcValue lastParams(const std::string& method) const {
        const auto calls = server.calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->method == method) return it->params;
        return {};
    }

    vt::sim::SensorModel model;
};

}  // namespace vt::test
