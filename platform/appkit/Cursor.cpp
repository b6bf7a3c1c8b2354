/*
 * Makes each cursor on its first request and keeps it in a function-local static, so later calls
 * return the same object and pointers can be compared.
 */
#include "appkit/Cursor.h"

namespace kit {

Ref<Cursor> Cursor::arrowCursor() {
    static auto cursor = make<Cursor>("arrow");
    return cursor;
}

Ref<Cursor> Cursor::pointingHandCursor() {
    static auto cursor = make<Cursor>("pointingHand");
    return cursor;
}

Ref<Cursor> Cursor::IBeamCursor() {
    static auto cursor = make<Cursor>("IBeam");
    return cursor;
}

}  // namespace kit
