// The simulated sensor's memory for large requests (an update's image): the
// request's text and its decoded bytes are kept between requests and
// connections, as a sensor keeps its image memory. Given back to the heap
// after each request, they made the next update fault in every page again:
// glibc maps a first large block on its own and, once that is freed, takes
// the next from a heap that it had just trimmed.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "xmlrpc/XmlRpcValue.h"

namespace vt::sim {

class SpareBuffers {
public:
    // Smaller buffers come cheaply from the heap and are not kept.
    static constexpr std::size_t kKeepFrom = 64 * 1024;
    // Of each kind one buffer is kept, up to keepUpTo bytes.
    explicit SpareBuffers(std::size_t keepUpTo) : keepUpTo_(keepUpTo) {}

    // An empty text with room for `capacity` bytes: the kept one when it is large enough.
    std::string text(std::size_t capacity);
    void keep(std::string&& text);
    // `size` bytes of unspecified values: the kept ones when large enough.
    XmlRpc::XmlRpcValue::BinaryData bytes(std::size_t size);
    // No bytes yet, with room for `capacity`: the kept ones when large
    // enough, else room taken but not yet written to (a request that may
    // never come whole touches only what it fills).
    XmlRpc::XmlRpcValue::BinaryData bytesRoom(std::size_t capacity);
    void keep(XmlRpc::XmlRpcValue::BinaryData&& bytes);
    // Takes a text of `textCapacity` and `bytes` bytes now and writes to
    // every page of both, as a sensor's image memory is there before the
    // first image comes: memory fresh from the system costs a page fault
    // per 4 KB at its first use, more than the rest of an update. Within
    // the bound, as what is kept.
    void prepare(std::size_t textCapacity, std::size_t bytes);

private:
    bool worthKeeping(std::size_t capacity, std::size_t kept) const {
        return capacity >= kKeepFrom && capacity <= keepUpTo_ && capacity > kept;
    }

    const std::size_t keepUpTo_;
    std::mutex mutex_;
    std::string text_;                       // under mutex_
    XmlRpc::XmlRpcValue::BinaryData bytes_;  // under mutex_
};

}  // namespace vt::sim
