#include "content/UiBuild.h"

namespace Quillon::content {

using namespace engine;

SceneObject& makeCanvas(Engine& e, const std::string& name, int sortingOrder) {
    SceneObject& o = e.createObject(name);
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>();
    o.addComponent<Canvas>().setSortingOrder(sortingOrder);
    o.addComponent<CanvasScaler>().scaleWithScreenSize(kReferenceResolution, 0.5f);
    return o;
}

SceneObject& element(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position,
                     Vector2 size, Vector2 pivot) {
    SceneObject& o = e.createObject(name, &parent.transform());
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>().withPivot(pivot).place(anchor, position, size);
    return o;
}

SceneObject& filler(Engine& e, const std::string& name, SceneObject& parent) {
    SceneObject& o = e.createObject(name, &parent.transform());
    o.setLayer(Layers::UI);
    o.addComponent<RectTransform>().stretch();
    return o;
}

Image& panel(Engine& e, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size,
             Color colour) {
    Image& image = element(e, name, parent, anchor, position, size).addComponent<Image>();
    image.setColor(colour);
    return image;
}

SceneObject& popup(Engine& e, const std::string& name, SceneObject& parent, Vector2 cardSize) {
    SceneObject& backdrop = filler(e, name, parent);
    backdrop.addComponent<Image>().setColor(palette::dim);
    Image& card = panel(e, name + " Card", backdrop, Vector2(0.5f), Vector2(0.0f), cardSize, palette::panel);
    return card.sceneObject();
}

Text& label(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, int size,
            Vector2 anchor, Vector2 position, Vector2 boxSize, TextAnchor alignment) {
    Text& t = element(e, name, parent, anchor, position, boxSize).addComponent<Text>(text);
    t.setFontSize(size);
    t.setAlignment(alignment);
    t.setColor(palette::ink);
    // A label never takes a press from the button it sits on.
    t.setRaycastTarget(false);
    return t;
}

Button& button(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, Vector2 anchor,
               Vector2 position, Vector2 size, Color colour, std::function<void()> onClick) {
    SceneObject& o = element(e, name, parent, anchor, position, size);
    o.addComponent<Image>().setColor(colour);
    Button& b = o.addComponent<Button>();
    label(e, name + " Label", o, text, kButtonTextSize, Vector2(0.5f), Vector2(0.0f), size - Vector2(20.0f))
        .setBold(true);
    if (onClick) b.onClick.addListener(std::move(onClick));
    return b;
}

Toggle& toggle(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, Vector2 anchor,
               Vector2 position) {
    const Vector2 box(80.0f);
    SceneObject& o = element(e, name, parent, anchor, position, box);
    o.addComponent<Image>().setColor(Color::white());
    Toggle& t = o.addComponent<Toggle>();
    Image& check = panel(e, name + " Check", o, Vector2(0.5f), Vector2(0.0f), box - Vector2(24.0f), palette::accept);
    check.setRaycastTarget(false);
    t.setGraphic(&check);
    label(e, name + " Label", o, text, kBodySize, Vector2(1.0f, 0.5f), Vector2(300.0f, 0.0f), Vector2(520.0f, 80.0f),
          TextAnchor::MiddleLeft);
    return t;
}

SceneObject& badge(Engine& e, const std::string& name, SceneObject& parent, const std::string& text, int size,
                   Vector2 anchor, Vector2 position, Vector2 boxSize, Color colour, Color ink, float inset) {
    Image& back = panel(e, name, parent, anchor, position, boxSize, colour);
    back.setRaycastTarget(false);
    Text& t = label(e, name + " Label", back.sceneObject(), text, size, Vector2(0.5f), Vector2(0.0f),
                    boxSize - Vector2(inset));
    t.setColor(ink);
    t.setBold(true);
    return back.sceneObject();
}

}  // namespace Quillon::content
