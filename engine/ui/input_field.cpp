/*
 * Edits a line of text by polling keys each frame while focused. Type and Backspace build a new
 * string and pass it to SetText, which applies the limit, refreshes the label and reports the
 * change. DeactivateInputField ends the edit and reports the final text, whereas losing
 * interactability in Update drops the focus without that call.
 */
#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"

#include <string_view>

namespace mv {

namespace {

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so a three-byte Chinese
// character counts once.
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Keeps the first `limit` code points.
std::string CutToCodePoints(const std::string& s, size_t limit) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Cuts where the next code point starts, so no character is split.
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

}  // namespace

void InputField::SetText(const std::string& t) {
    std::string next = characterLimit > 0 ? CutToCodePoints(t, characterLimit) : t;
    // Also stops a handler that sets the same text again from recursing.
    if (next == text_) return;
    text_ = std::move(next);
    ShowText();
    onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
    Text* label = textComponent.Get();
    if (!label && gameObject()) label = gameObject()->GetComponentInChildren<Text>(true);
    if (label) label->text = text_;
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    focusFrame_ = static_cast<int>(engine().time().frameCount);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the call, so a handler that deactivates the field again does not run
    // onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const UiPointerEvent&) {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::Type(const std::string& characters) {
    // Input that would pass the limit is refused whole, not cut.
    if (characterLimit > 0 &&
        CodePoints(text_) + CodePoints(characters) > static_cast<size_t>(characterLimit))
        return;
    SetText(text_ + characters);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to remove a whole code point.
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    SetText(text_.substr(0, i));
}

void InputField::Update() {
    if (!focused_) return;
    // The click that focused the field is not typing.
    if (focusFrame_ == static_cast<int>(engine().time().frameCount)) return;
    if (!IsInteractable()) {
        focused_ = false;
        return;
    }
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) {
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown("Backspace")) Backspace();
    const bool shift = Input::GetKey("Left Shift") || Input::GetKey("Right Shift");
    char name[2] = {0, 0};
    for (char c = 'A'; c <= 'Z'; ++c) {
        name[0] = c;
        if (Input::GetKeyDown(name)) Type(std::string(1, shift ? c : static_cast<char>(c + 32)));
    }
    for (char c = '0'; c <= '9'; ++c) {
        name[0] = c;
        if (Input::GetKeyDown(name)) Type(std::string(1, c));
    }
    if (Input::GetKeyDown("Space")) Type(" ");
    if (Input::GetKeyDown("-")) Type("-");
    if (Input::GetKeyDown(".")) Type(".");
}

}  // namespace mv
