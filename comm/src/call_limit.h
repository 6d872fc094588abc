// How long a call to the sensor may take. A method with a limit of its own
// keeps it (each attempt bounded whole, a silent sensor asked once more).
// Every other call is bounded by the kind of its work, and never sent
// again: the sensor may have carried it out, and a second send would do
// it twice (a copy, a delete) or double the wait.
#pragma once

namespace dravik {

struct CallLimit {
    enum class Kind {
        Own,       // the method's own limit, `seconds`
        Command,   // a command or a read of one configuration or of the sensor's state:
                   // `seconds` from the request's first byte to the reply's last
        Transfer,  // bytes whose number grows with the data (files, pictures, result
                   // lists): goes on while they flow, ends `seconds` after the last
                   // one, and within kTransferGuardSeconds in all
        Upload,    // a request that grows with its data (a configuration upload): goes on
                   // while the sensor takes (acknowledges) its bytes, `seconds` of it taking
                   // none fail it; then waits for the answer while the connection lives; a
                   // reply that has begun ends `seconds` after its last byte; within
                   // kTransferGuardSeconds in all
    };
    // A limit of the method's own, in seconds.
    constexpr CallLimit(double ownSeconds) : kind(Kind::Own), seconds(ownSeconds) {}  // NOLINT: implicit
    constexpr CallLimit(Kind k, double s) : kind(k), seconds(s) {}

    bool operator==(const CallLimit&) const = default;

    Kind kind;
    double seconds;
};

inline constexpr double kCommandBoundSeconds = 30.0;
inline constexpr double kTransferSilenceSeconds = 30.0;
// However briskly a transfer's bytes come, it ends after this.
inline constexpr double kTransferGuardSeconds = 300.0;

inline constexpr CallLimit kCommandBound{CallLimit::Kind::Command, kCommandBoundSeconds};
inline constexpr CallLimit kTransferBound{CallLimit::Kind::Transfer, kTransferSilenceSeconds};
inline constexpr CallLimit kUploadBound{CallLimit::Kind::Upload, kTransferSilenceSeconds};

}  // namespace dravik
