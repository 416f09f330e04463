/*
 * Binds text names to the members and methods of the UI components, so that data can set fields
 * and start operations without knowing the C++ types. Shared fields are described once on Graphic
 * and Selectable, and the derived types refer to them through Base. The strings are the outward
 * names and need not match the members.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/type_registry.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace mv {

// Renaming a C++ member needs a change only in its pointer here; changing a string breaks content
// that uses the old name.
void RegisterUiTypes() {
    TypeRegistry::Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    TypeRegistry::Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("sortingOrder", &Canvas::sortingOrder);
    TypeRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);

    // Image and Text take color and raycastTarget from this entry, so neither lists them again.
    TypeRegistry::Register<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    TypeRegistry::Register<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("sliceBorder", &Image::sliceBorder)
        .Operation("SetFillAmount", std::function<void(Image&, const std::string&)>(
                                        [](Image& i, const std::string& arg) {
                                            // The argument arrives as text and is clamped here, so
                                            // "1.5" fills the image completely and "-0.2" empties
                                            // it. The fillAmount field entry binds the member
                                            // itself and does not pass through this clamp.
                                            i.fillAmount = Clamp01(ParseFloatArgument(arg));
                                        }));
    TypeRegistry::Register<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth)
        .Operation("SetText", &Text::SetText);

    // Button, Slider and InputField get interactable from here.
    TypeRegistry::Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable);
    TypeRegistry::Register<Button>("Button")
        .Base<Selectable>()
        .Field("onClick", &Button::onClick)
        .Operation("Press", &Button::Press);
    // There are two ways to the value: the field binds the stored value_ directly, while the
    // operation goes through the SetValue method. Bound calls should use the operation when they
    // need what that method does.
    TypeRegistry::Register<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("fillRect", &Slider::fillRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Operation("SetValue", &Slider::SetValue);
    // As with the slider, "text" binds the stored text_ and SetText runs the method.
    TypeRegistry::Register<InputField>("InputField")
        .Base<Selectable>()
        .Field("text", &InputField::text_)
        .Field("textComponent", &InputField::textComponent)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Operation("SetText", &InputField::SetText)
        .Operation("ActivateInputField", &InputField::ActivateInputField);

    // Stands alone with no Base, so each field it offers is listed here.
    TypeRegistry::Register<Animator>("Animator")
        .Field("clips", &Animator::clips)
        .Field("clipFile", &Animator::clipFile)
        .Field("entryClip", &Animator::entryClip)
        .Field("unscaledTime", &Animator::unscaledTime)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger)
        .Operation("Finish", &Animator::Finish);
}

}  // namespace mv
