/*
 * Translates Android key codes through one fixed table and sends the mapped ones to the engine as
 * keyboard events. Both public functions use the same lookup, so a new row in the table takes
 * effect in each of them.
 */
#include "bridge/KeyEntry.h"

#include "engine/core/EventKeyboard.h"
#include "engine/director/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace {

using KeyCode = engine::EventKeyboard::KeyCode;

struct KeyMapping {
    int androidKeyCode;
    KeyCode keyCode;
};

constexpr KeyMapping kKeyTable[] = {
    {4, KeyCode::KEY_BACK},            // KEYCODE_BACK
    {82, KeyCode::KEY_MENU},           // KEYCODE_MENU
    {19, KeyCode::KEY_UP_ARROW},       // KEYCODE_DPAD_UP
    {20, KeyCode::KEY_DOWN_ARROW},     // KEYCODE_DPAD_DOWN
    {21, KeyCode::KEY_LEFT_ARROW},     // KEYCODE_DPAD_LEFT
    {22, KeyCode::KEY_RIGHT_ARROW},    // KEYCODE_DPAD_RIGHT
    {23, KeyCode::KEY_DPAD_CENTER},    // KEYCODE_DPAD_CENTER
    {66, KeyCode::KEY_ENTER},          // KEYCODE_ENTER
    {126, KeyCode::KEY_PLAY},          // KEYCODE_MEDIA_PLAY
};

const KeyMapping* findMapping(int androidKeyCode) {
    for (const KeyMapping& mapping : kKeyTable) {
        if (mapping.androidKeyCode == androidKeyCode) return &mapping;
    }
    return nullptr;
}

}  // namespace

int mapHostKeyCode(int androidKeyCode) {
    const KeyMapping* mapping = findMapping(androidKeyCode);
    // For example, 19 gives the value of KEY_UP_ARROW, while 24 has no row and gives -1.
    return mapping ? static_cast<int>(mapping->keyCode) : -1;
}

bool dispatchHostKey(int androidKeyCode, bool pressed) {
    const KeyMapping* mapping = findMapping(androidKeyCode);
    if (!mapping) return false;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // A mapped key counts as handled even without a dispatcher, so the host does not act on it.
    if (!dispatcher) return true;
    // The event lives on the stack, so a listener must not keep its address after the dispatch.
    engine::EventKeyboard event(mapping->keyCode, pressed);
    dispatcher->dispatchEvent(&event);
    return true;
}
