/*
 * Keeps one spare string and one spare byte buffer under a mutex so that large requests can reuse
 * memory. text and bytesRoom hand out the kept buffer only if its capacity is big enough,
 * otherwise a fresh one. keep offers a buffer back, and it is stored when worthKeeping allows.
 */
#include "sim/spare_buffers.h"

#include <utility>

namespace vt::sim {

std::string SpareBuffers::text(std::size_t capacity) {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        // A kept buffer that is too small stays kept for a later, smaller request.
        if (text_.capacity() >= capacity) text.swap(text_);
    }
    text.clear();
    text.reserve(capacity);
    return text;
}

void SpareBuffers::keep(std::string&& text) {
    std::lock_guard lock(mutex_);
    if (worthKeeping(text.capacity(), text_.capacity())) text_ = std::move(text);
}

XmlRpc::XmlRpcValue::BinaryData SpareBuffers::bytes(std::size_t size) {
    XmlRpc::XmlRpcValue::BinaryData bytes = bytesRoom(size);
    bytes.resize(size);
    return bytes;
}

XmlRpc::XmlRpcValue::BinaryData SpareBuffers::bytesRoom(std::size_t capacity) {
    XmlRpc::XmlRpcValue::BinaryData bytes;
    {
        std::lock_guard lock(mutex_);
        if (bytes_.capacity() >= capacity) bytes.swap(bytes_);
    }
    bytes.clear();
    bytes.reserve(capacity);
    return bytes;
}

void SpareBuffers::keep(XmlRpc::XmlRpcValue::BinaryData&& bytes) {
    std::lock_guard lock(mutex_);
    if (worthKeeping(bytes.capacity(), bytes_.capacity())) bytes_ = std::move(bytes);
}

void SpareBuffers::prepare(std::size_t textCapacity, std::size_t bytes) {
    std::string text(textCapacity, '\0');
    // clear keeps the capacity, so the kept string has room but no content.
    text.clear();
    keep(std::move(text));
    keep(XmlRpc::XmlRpcValue::BinaryData(bytes));
}

}  // namespace vt::sim
