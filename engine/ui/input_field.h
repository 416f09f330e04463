#pragma once
// A one-line text input. A click focuses it; while focused, typed keys (letters, digits, space,
// '-', '.', Backspace) edit the text, and Return, or a press anywhere else, ends the edit and
// runs onEndEdit with the text. The text shows through textComponent (or the first Text below).

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

#include <string>

namespace mv {

class InputField : public Selectable {
public:
    Ref<Text> textComponent;
    int characterLimit = 0;  // code points; 0 is no limit
    UiEvent onValueChanged;  // each edit, with the new text
    UiEvent onEndEdit;       // the edit ended, with the final text

    const std::string& text() const { return text_; }
    // Sets the text (cut to characterLimit) and runs onValueChanged when it changed.
    void SetText(const std::string& t);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit: onEndEdit

    // One typed character (UTF-8) or a Backspace, as the keyboard gives them.
    void Type(const std::string& characters);
    void Backspace();

    void Start() override { ShowText(); }
    void Update() override;
    void OnDisable() override { focused_ = false; }
    void OnPointerClick(const UiPointerEvent&) override;
    void OnDeselect() override;

private:
    friend void RegisterUiTypes();
    void ShowText();
    std::string text_;
    bool focused_ = false;
    int focusFrame_ = -1;
};

}  // namespace mv
