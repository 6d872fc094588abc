// A program that uploads a configuration file to a sensor, set up for the
// signals that end it as the desktop program is: a test ends it with one
// while the sensor has stopped reading the upload.
//   dravik_upload_child <address> <port> <file>
// Writes "connected" once connected, then the upload's status.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "dravik/dravik.h"
#include "dravik/files.h"
#include "platform/end_signals.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    // As from a terminal: a test started in the background may have had
    // SIGINT ignored, and an ignored signal keeps no handler.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
    vt::ResetConnectionsWhenASignalEnds();
    char version[DRAVIK_CONNECT_TEXT_SIZE] = {};
    char type[DRAVIK_CONNECT_TEXT_SIZE] = {};
    if (Connect(nullptr, "upload", argv[1], std::atoi(argv[2]), version, type) != COMM_OK) return 3;
    std::printf("connected\n");
    std::fflush(stdout);
    std::printf("%d\n", UploadConfig(2, "Conf3", -1, argv[3]));
    std::fflush(stdout);
    Disconnect(nullptr);
    return 0;
}
