/*
 * Makes the UI components known to the template loader, tying each template key to a member of the
 * component. RegisterComponents does the binding, with two helpers for the fields that graphics
 * and selectables share. The codec for LayoutVector2 must stay above it, since C++ wants a
 * specialization declared before its first use. Several keys bind underscore members that hold a
 * starting value for the component to take up itself.
 */
#include "platform/engine/Template.h"
#include "platform/render/Texture.h"
#include "platform/ui/UI.h"

namespace engine {
// A RectTransform's layout inputs read as [x, y] and are written as Vector2 (counting the change).
template <>
struct FieldCodec<ui::LayoutVector2> {
    static Applier<ui::LayoutVector2> Decode(const Json& j, LoadContext& ctx) {
        // Parsing is left to the plain Vector2 codec, and an empty result from it is passed on as
        // empty.
        Applier<Vector2> plain = FieldCodec<Vector2>::Decode(j, ctx);
        if (!plain) return {};
        return [plain](ui::LayoutVector2& f, const InstanceContext& ic) {
            // Works on a copy and assigns it back, because LayoutVector2 counts a layout change in
            // its assignment operator. Writing x and y directly would bypass that, and assigning
            // an equal value counts nothing.
            Vector2 v = f;
            plain(v, ic);
            f = v;
        };
    }
};
}  // namespace engine

namespace ui {

namespace {
// Member pointers of a base class, as members of the registered class.
template <class T, class F, class B>
F T::*Up(F B::*m) { return static_cast<F T::*>(m); }
// Up<T> is needed because a pointer to an inherited member has the type of the class that declares
// it, not of T. Nothing is returned, so Image and Text keep their binder in a variable and add
// their own fields to it afterwards.
template <class T>
void GraphicFields(engine::ComponentBinder<T> b) {
    b.Field("color", Up<T>(&T::color)).Field("raycastTarget", Up<T>(&T::raycastTarget));
}
// Returns the binder so that the caller can chain its own fields after the shared ones.
template <class T>
engine::ComponentBinder<T> SelectableFields(engine::ComponentBinder<T> b) {
    b.Field("interactable", Up<T>(&T::_interactable)).Field("targetGraphic", Up<T>(&T::targetGraphic)).Field("transition", Up<T>(&T::transition));
    return b;
}
}  // namespace

void RegisterComponents() {
    auto& r = engine::ComponentRegistry::Get();
    render::RegisterResourceLoaders();
    // The four layout inputs go through the LayoutVector2 codec above. The anchored position is a
    // plain Vector2 and moves nothing when written; Awake applies it, unless the element has
    // already been placed.
    r.Register<RectTransform>("RectTransform")
        .Field("anchorMin", Up<RectTransform>(&RectTransform::anchorMin))
        .Field("anchorMax", Up<RectTransform>(&RectTransform::anchorMax))
        .Field("pivot", Up<RectTransform>(&RectTransform::pivot))
        .Field("sizeDelta", Up<RectTransform>(&RectTransform::sizeDelta))
        .Field("anchoredPosition", Up<RectTransform>(&RectTransform::_anchoredPosition));
    r.Register<Canvas>("Canvas").Field("sortingOrder", Up<Canvas>(&Canvas::sortingOrder));
    r.Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", Up<CanvasScaler>(&CanvasScaler::uiScaleMode))
        .Field("referenceResolution", Up<CanvasScaler>(&CanvasScaler::referenceResolution))
        .Field("matchWidthOrHeight", Up<CanvasScaler>(&CanvasScaler::matchWidthOrHeight))
        .Field("scaleFactor", Up<CanvasScaler>(&CanvasScaler::scaleFactor));
    r.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", Up<CanvasGroup>(&CanvasGroup::alpha))
        .Field("interactable", Up<CanvasGroup>(&CanvasGroup::interactable))
        .Field("blocksRaycasts", Up<CanvasGroup>(&CanvasGroup::blocksRaycasts));
    auto img = r.Register<Image>("Image");
    GraphicFields(img);
    // Two keys differ from their members: imageType binds type, and fillAmount binds _fillAmount.
    img.Field("sprite", Up<Image>(&Image::sprite))
        .Field("imageType", Up<Image>(&Image::type))
        .Field("fillMethod", Up<Image>(&Image::fillMethod))
        .Field("fillAmount", Up<Image>(&Image::_fillAmount))
        .Field("fillOrigin", Up<Image>(&Image::fillOrigin))
        .Field("preserveAspect", Up<Image>(&Image::preserveAspect));
    auto txt = r.Register<Text>("Text");
    GraphicFields(txt);
    txt.Field("text", Up<Text>(&Text::text))
        .Field("fontSize", Up<Text>(&Text::fontSize))
        .Field("bold", Up<Text>(&Text::bold))
        .Field("supportRichText", Up<Text>(&Text::supportRichText))
        .Field("alignment", Up<Text>(&Text::alignment));
    SelectableFields(r.Register<Button>("Button"));
    SelectableFields(r.Register<Toggle>("Toggle")).Field("isOn", Up<Toggle>(&Toggle::_isOn)).Field("graphic", Up<Toggle>(&Toggle::graphic));
    // The key value writes _value directly, so the binding itself does not hold it between
    // minValue and maxValue.
    SelectableFields(r.Register<Slider>("Slider"))
        .Field("minValue", Up<Slider>(&Slider::minValue))
        .Field("maxValue", Up<Slider>(&Slider::maxValue))
        .Field("wholeNumbers", Up<Slider>(&Slider::wholeNumbers))
        .Field("value", Up<Slider>(&Slider::_value))
        .Field("direction", Up<Slider>(&Slider::direction))
        .Field("fillRect", Up<Slider>(&Slider::fillRect))
        .Field("handleRect", Up<Slider>(&Slider::handleRect));
    // The options need a setter because the template gives plain strings, which AddOptions turns
    // into entries. Clearing first makes the template's list replace the present one instead of
    // extending it.
    SelectableFields(r.Register<Dropdown>("Dropdown"))
        .Field("captionText", Up<Dropdown>(&Dropdown::captionText))
        .Property<std::vector<std::string>>("options", [](Dropdown& d, const std::vector<std::string>& texts) {
            d.options.clear();
            d.AddOptions(texts);
        })
        .Field("itemHeight", Up<Dropdown>(&Dropdown::itemHeight))
        .Field("itemFontSize", Up<Dropdown>(&Dropdown::itemFontSize));
    // The key text fills _text, which Awake copies to the live text and shows without firing
    // onValueChanged. It has to be written before Awake, as nothing reads it later. The limit is
    // applied while typing, so a longer template text is kept whole.
    SelectableFields(r.Register<InputField>("InputField"))
        .Field("textComponent", Up<InputField>(&InputField::textComponent))
        .Field("placeholder", Up<InputField>(&InputField::placeholder))
        .Field("characterLimit", Up<InputField>(&InputField::characterLimit))
        .Field("text", Up<InputField>(&InputField::_text));
    // These members are declared in base classes shared with the vertical group, hence Up on each.
    // Padding is not among the keys bound here and stays 0 unless code sets it.
    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Field("spacing", Up<HorizontalLayoutGroup>(&HorizontalLayoutGroup::spacing))
        .Field("childAlignment", Up<HorizontalLayoutGroup>(&HorizontalLayoutGroup::childAlignment))
        .Field("childControlWidth", Up<HorizontalLayoutGroup>(&HorizontalLayoutGroup::childControlWidth))
        .Field("childControlHeight", Up<HorizontalLayoutGroup>(&HorizontalLayoutGroup::childControlHeight))
        .Field("childForceExpandWidth", Up<HorizontalLayoutGroup>(&HorizontalLayoutGroup::childForceExpandWidth))
        .Field("childForceExpandHeight", Up<HorizontalLayoutGroup>(&HorizontalLayoutGroup::childForceExpandHeight));
    // Repeats the horizontal group's keys, so a setting added to the shared base needs a line in
    // both lists, besides its slot in CurrentSettings.
    r.Register<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Field("spacing", Up<VerticalLayoutGroup>(&VerticalLayoutGroup::spacing))
        .Field("childAlignment", Up<VerticalLayoutGroup>(&VerticalLayoutGroup::childAlignment))
        .Field("childControlWidth", Up<VerticalLayoutGroup>(&VerticalLayoutGroup::childControlWidth))
        .Field("childControlHeight", Up<VerticalLayoutGroup>(&VerticalLayoutGroup::childControlHeight))
        .Field("childForceExpandWidth", Up<VerticalLayoutGroup>(&VerticalLayoutGroup::childForceExpandWidth))
        .Field("childForceExpandHeight", Up<VerticalLayoutGroup>(&VerticalLayoutGroup::childForceExpandHeight));
    // Has no fields, but must be registered for a template to name it.
    r.Register<RectMask2D>("RectMask2D");
    r.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical);
    // The grid's cellSize and spacing are plain Vector2 members, so writing them counts no layout
    // change by itself; NoteChangedSettings picks it up. The layout reads constraintCount just for
    // the two fixed constraints.
    r.Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("cellSize", Up<GridLayoutGroup>(&GridLayoutGroup::cellSize))
        .Field("spacing", Up<GridLayoutGroup>(&GridLayoutGroup::spacing))
        .Field("constraint", Up<GridLayoutGroup>(&GridLayoutGroup::constraint))
        .Field("constraintCount", Up<GridLayoutGroup>(&GridLayoutGroup::constraintCount))
        .Field("childAlignment", Up<GridLayoutGroup>(&GridLayoutGroup::childAlignment));
}

}  // namespace ui
