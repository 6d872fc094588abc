// Connects to the sensor at the address and port given, prints what it
// says about itself and disconnects: the exit status is 0 when the connect
// succeeded.
#include <cstdio>
#include <cstdlib>

#include "dravik/dravik.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dravik-consumer ADDRESS PORT\n");
        return 2;
    }
    char version[DRAVIK_CONNECT_TEXT_SIZE] = {};
    char type[DRAVIK_CONNECT_TEXT_SIZE] = {};
    const int status = Connect(nullptr, "consumer", argv[1], std::atoi(argv[2]), version, type);
    if (status != COMM_OK) {
        std::fprintf(stderr, "dravik-consumer: connect failed with %d\n", status);
        return 1;
    }
    std::printf("dravik-consumer: connected to %s, software %s\n", type, version);
    Disconnect("consumer");
    return 0;
}
