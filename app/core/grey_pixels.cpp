/*
 * Grey pixels over bytes of their own, the row alignment check and the hold that a C-style cleanup
 * releases.
 */
#include "core/grey_pixels.h"

GreyPixels::GreyPixels(int width, int height, std::vector<std::uint8_t> bytes) {
    // On a size mismatch data_ stays null, so the object is empty.
    if (width <= 0 || height <= 0 ||
        bytes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    width_ = width;
    height_ = height;
    // data_ points into the vector held by owner_ and stays valid while any holder remains.
    data_ = owned->data();
    owner_ = std::move(owned);
}

bool GreyPixels::wordAligned() const {
    return reinterpret_cast<std::uintptr_t>(data_) % 4 == 0 && width_ % 4 == 0;
}

// One Release must follow each Retain to drop the copied owner.
void* GreyPixels::Retain() const {
    return new std::shared_ptr<const void>(owner_);
}

void GreyPixels::Release(void* held) {
    delete static_cast<std::shared_ptr<const void>*>(held);
}
