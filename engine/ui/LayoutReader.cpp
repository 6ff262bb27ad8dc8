/*
 * Turns a JSON layout file into a widget tree. load parses the text, checks the top-level keys,
 * has the Builder load the sprite sheets and then build the root. For each object, Builder::widget
 * checks the type and the keys, create makes the widget with its type's own values, common applies
 * the shared ones, and the children are built the same way and added. Failures travel up as false
 * or null while the reason sits in Builder::error, and load logs it with the file name. Sheets
 * have to come before the widgets, as pictures can name their frames.
 */
#include "engine/ui/LayoutReader.h"

#include "engine/base/Json.h"
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

namespace tv::ui {

namespace {

using rapidjson::Value;

// Keys that every type accepts. A new shared key has to be listed here as well as read in common,
// or widget refuses it as unknown.
const std::vector<std::string> kCommonKeys = {
    "type",    "name",      "tag",     "position", "size",           "anchor", "scale",   "zOrder",
    "visible", "touchable", "enabled", "bright",   "swallowTouches", "color",  "opacity", "children"};

// Keys of each type beyond the common ones; the map's own keys are the list of known types. A new
// type needs an entry here and a branch in create ahead of the closing PageView case, where it
// would otherwise end up.
const std::map<std::string, std::vector<std::string>> kTypeKeys = {
    {"Panel", {"background", "clipping"}},
    {"ImageView", {"picture"}},
    {"Button", {"normal", "pressed", "disabled"}},
    {"CheckBox", {"background", "backgroundSelected", "cross", "selected"}},
    {"TextAtlas", {"text", "charMap", "itemWidth", "itemHeight", "startChar"}},
    {"Text", {"text", "font", "fontSize"}},
    {"TextField", {"text", "placeholder", "font", "fontSize", "maxLength"}},
    {"LoadingBar", {"picture", "percent", "direction"}},
    {"ScrollView", {"background", "clipping", "direction", "innerSize", "bounce"}},
    {"PageView", {"background", "clipping"}},
};

// A picture as the layout names it: a plain string is a file, an object with a "frame" is a frame
// from a sheet. An empty name means that the key was absent or empty.
struct Picture {
  std::string name;
  TextureResType type = TextureResType::Local;
};

// Reads one layout; the first problem found stops it and is kept in `error`.
class Builder {
public:
  bool sheets(const Value &list);
  Widget *widget(const Value &value, std::string where);

  std::string error;

private:
  // Returns false so that readers can return it directly; functions that return a widget write
  // `fail(...), nullptr`, where the comma runs fail and yields null.
  bool fail(const std::string &where, const std::string &problem) {
    error = where + ": " + problem;
    return false;
  }
  static std::string quoted(const std::string &text) { return "\"" + text + "\""; }

  // Each reader leaves `out` as it is when the key is absent, and fails when the value has the wrong kind.
  bool read(const Value &object, const char *key, std::string &out, const std::string &where);
  bool read(const Value &object, const char *key, float &out, const std::string &where);
  bool read(const Value &object, const char *key, int &out, const std::string &where);
  bool read(const Value &object, const char *key, bool &out, const std::string &where);
  bool read(const Value &object, const char *key, Vec2 &out, const std::string &where);
  bool read(const Value &object, const char *key, Color3B &out, const std::string &where);
  bool read(const Value &object, const char *key, Picture &out, const std::string &where);
  bool readByte(const Value &object, const char *key, int &out, const std::string &where);

  Widget *create(const std::string &type, const Value &value, const std::string &where);
  bool common(Widget &widget, const Value &value, const std::string &where);
  bool layout(Layout &layout, const Value &value, const std::string &where);
};

bool Builder::read(const Value &object, const char *key, std::string &out, const std::string &where) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd())
    return true;
  if (!it->value.IsString())
    return fail(where, quoted(key) + " must be a string");
  out = it->value.GetString();
  return true;
}

bool Builder::read(const Value &object, const char *key, float &out, const std::string &where) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd())
    return true;
  if (!it->value.IsNumber())
    return fail(where, quoted(key) + " must be a number");
  out = static_cast<float>(it->value.GetDouble());
  return true;
}

bool Builder::read(const Value &object, const char *key, int &out, const std::string &where) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd())
    return true;
  // A number written with a fraction, even 3.0, is held as a double and refused here.
  if (!it->value.IsInt())
    return fail(where, quoted(key) + " must be an integer");
  out = it->value.GetInt();
  return true;
}

bool Builder::read(const Value &object, const char *key, bool &out, const std::string &where) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd())
    return true;
  if (!it->value.IsBool())
    return fail(where, quoted(key) + " must be true or false");
  out = it->value.GetBool();
  return true;
}

bool Builder::read(const Value &object, const char *key, Vec2 &out, const std::string &where) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd())
    return true;
  const Value &pair = it->value;
  // The order of the tests matters: Size and element access are valid only on an array, and
  // pair[1] only once the length is known to be 2.
  if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsNumber() || !pair[1].IsNumber())
    return fail(where, quoted(key) + " must be a pair of numbers");
  out = {static_cast<float>(pair[0].GetDouble()), static_cast<float>(pair[1].GetDouble())};
  return true;
}

bool Builder::read(const Value &object, const char *key, Color3B &out, const std::string &where) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd())
    return true;
  const Value &rgb = it->value;
  // The range is checked before the casts to uint8_t, which would turn 256 into 0.
  auto isByte = [](const Value &v) { return v.IsInt() && v.GetInt() >= 0 && v.GetInt() <= 255; };
  if (!rgb.IsArray() || rgb.Size() != 3 || !isByte(rgb[0]) || !isByte(rgb[1]) || !isByte(rgb[2]))
    return fail(where, quoted(key) + " must be three integers 0..255");
  out = {static_cast<uint8_t>(rgb[0].GetInt()), static_cast<uint8_t>(rgb[1].GetInt()),
         static_cast<uint8_t>(rgb[2].GetInt())};
  return true;
}

bool Builder::readByte(const Value &object, const char *key, int &out, const std::string &where) {
  if (!read(object, key, out, where))
    return false;
  if (out < 0 || out > 255)
    return fail(where, quoted(key) + " must be 0..255");
  return true;
}

bool Builder::read(const Value &object, const char *key, Picture &out, const std::string &where) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd())
    return true;
  const Value &picture = it->value;
  if (picture.IsString()) {
    out = {picture.GetString(), TextureResType::Local};
    return true;
  }
  // Exactly one member is allowed, so a stray key next to "frame" is an error instead of being
  // ignored.
  if (picture.IsObject() && picture.MemberCount() == 1 && picture.HasMember("frame") &&
      picture["frame"].IsString()) {
    out = {picture["frame"].GetString(), TextureResType::Plist};
    return true;
  }
  return fail(where, quoted(key) + " must be a file name or {\"frame\": name}");
}

// The frames go into the shared cache, and nothing here takes them out again when a later step of
// the layout fails.
bool Builder::sheets(const Value &list) {
  if (!list.IsArray())
    return fail("sheets", "must be a list of sheet files");
  for (const Value &sheet : list.GetArray()) {
    if (!sheet.IsString())
      return fail("sheets", "must be a list of sheet files");
    // A sheet that does not load is logged by the cache; its frames are then missing pictures.
    SpriteFrameCache::shared().addSpriteFramesWithFile(sheet.GetString());
  }
  return true;
}

// Reads the keys that Panel, ScrollView and PageView share. Both values are read before either is
// applied, and clipping starts from the widget's own setting, so an absent key keeps the type's
// default.
bool Builder::layout(Layout &layout, const Value &value, const std::string &where) {
  Picture background;
  bool clipping = layout.isClippingEnabled();
  if (!read(value, "background", background, where) || !read(value, "clipping", clipping, where))
    return false;
  if (!background.name.empty())
    layout.setBackGroundImage(background.name, background.type);
  layout.setClippingEnabled(clipping);
  return true;
}

// Makes the widget and applies the keys that belong to its type; the name, size and other shared
// keys follow later. Values are read into locals whose initial values serve as the defaults for
// absent keys.
Widget *Builder::create(const std::string &type, const Value &value, const std::string &where) {
  if (type == "Panel") {
    Layout *panel = Layout::create();
    return layout(*panel, value, where) ? panel : nullptr;
  }
  if (type == "ImageView") {
    Picture picture;
    if (!read(value, "picture", picture, where))
      return nullptr;
    ImageView *image = ImageView::create();
    // The result is not checked: a missing picture leaves an empty view and the load goes on,
    // unlike a malformed key.
    image->loadTexture(picture.name, picture.type);
    return image;
  }
  if (type == "Button") {
    Picture normal, pressed, disabled;
    if (!read(value, "normal", normal, where) || !read(value, "pressed", pressed, where) ||
        !read(value, "disabled", disabled, where))
      return nullptr;
    Button *button = Button::create();
    button->loadTextureNormal(normal.name, normal.type);
    button->loadTexturePressed(pressed.name, pressed.type);
    button->loadTextureDisabled(disabled.name, disabled.type);
    return button;
  }
  if (type == "CheckBox") {
    Picture background, pressed, cross;
    bool selected = false;
    if (!read(value, "background", background, where) || !read(value, "backgroundSelected", pressed, where) ||
        !read(value, "cross", cross, where) || !read(value, "selected", selected, where))
      return nullptr;
    CheckBox *box = CheckBox::create();
    box->loadTextureBackGround(background.name, background.type);
    box->loadTextureBackGroundSelected(pressed.name, pressed.type);
    box->loadTextureFrontCross(cross.name, cross.type);
    box->setSelected(selected);
    return box;
  }
  if (type == "TextAtlas") {
    std::string text, charMap, startChar;
    float itemWidth = 0, itemHeight = 0;
    // The readers accept an absent key, so the required ones are checked up front; "text" may be
    // left out and is then empty.
    for (const char *key : {"charMap", "itemWidth", "itemHeight", "startChar"})
      if (!value.HasMember(key))
        return fail(where, "a TextAtlas needs " + quoted(key)), nullptr;
    if (!read(value, "text", text, where) || !read(value, "charMap", charMap, where) ||
        !read(value, "itemWidth", itemWidth, where) || !read(value, "itemHeight", itemHeight, where) ||
        !read(value, "startChar", startChar, where))
      return nullptr;
    if (itemWidth <= 0 || itemHeight <= 0)
      return fail(where, "\"itemWidth\" and \"itemHeight\" must be above 0"), nullptr;
    // The size counts bytes, so the character has to fit in one char, which is what the last
    // argument below passes on.
    if (startChar.size() != 1)
      return fail(where, "\"startChar\" must be one character"), nullptr;
    return TextAtlas::create(text, charMap, itemWidth, itemHeight, startChar[0]);
  }
  // Both types share one block of reads. A Text can't carry "placeholder" or "maxLength", since
  // the key check in widget refused them, so those two keep their defaults.
  if (type == "Text" || type == "TextField") {
    std::string text, font, placeholder;
    float fontSize = Text::kDefaultFontSize;
    int maxLength = 0;
    if (!read(value, "text", text, where) || !read(value, "font", font, where) ||
        !read(value, "fontSize", fontSize, where) || !read(value, "placeholder", placeholder, where) ||
        !read(value, "maxLength", maxLength, where))
      return nullptr;
    if (fontSize <= 0)
      return fail(where, "\"fontSize\" must be above 0"), nullptr;
    if (maxLength < 0)
      return fail(where, "\"maxLength\" must be 0 or more"), nullptr;
    if (type == "Text")
      return Text::create(text, font, fontSize);
    TextField *field = TextField::create(placeholder, font, fontSize);
    field->setMaxLength(maxLength);
    field->setString(text);
    return field;
  }
  if (type == "LoadingBar") {
    Picture picture;
    float percent = 100;
    std::string direction = "left";
    if (!read(value, "picture", picture, where) || !read(value, "percent", percent, where) ||
        !read(value, "direction", direction, where))
      return nullptr;
    if (direction != "left" && direction != "right")
      return fail(where, "\"direction\" must be \"left\" or \"right\""), nullptr;
    LoadingBar *bar = LoadingBar::create();
    bar->loadTexture(picture.name, picture.type);
    bar->setPercent(percent);
    bar->setDirection(direction == "left" ? LoadingBar::Direction::Left : LoadingBar::Direction::Right);
    return bar;
  }
  if (type == "ScrollView") {
    // The view is made before the reads because layout applies the background and clipping
    // straight to it; a bad key after that drops it unfinished.
    ScrollView *view = ScrollView::create();
    std::string direction = "vertical";
    Vec2 inner;
    bool bounce = false;
    if (!layout(*view, value, where) || !read(value, "direction", direction, where) ||
        !read(value, "innerSize", inner, where) || !read(value, "bounce", bounce, where))
      return nullptr;
    // Built once, on first use; a direction outside the map is an error, not a fallback to
    // vertical.
    static const std::map<std::string, ScrollView::Direction> kDirections = {
        {"vertical", ScrollView::Direction::Vertical},
        {"horizontal", ScrollView::Direction::Horizontal},
        {"both", ScrollView::Direction::Both}};
    auto it = kDirections.find(direction);
    if (it == kDirections.end())
      return fail(where, "\"direction\" must be \"vertical\", \"horizontal\" or \"both\""), nullptr;
    view->setDirection(it->second);
    view->setInnerContainerSize({inner.x, inner.y});
    view->setBounceEnabled(bounce);
    return view;
  }
  // The type was checked against kTypeKeys: what is left is a PageView.
  PageView *pages = PageView::create();
  return layout(*pages, value, where) ? pages : nullptr;
}

// Every local but the size starts from what the widget has now, so an absent key writes back the
// same value and keeps the type's default, such as a button's touch being on or a panel's anchor
// of (0, 0). All reads come before the first setter, so a bad value leaves the widget as create
// made it.
bool Builder::common(Widget &widget, const Value &value, const std::string &where) {
  int tag = widget.getTag(), zOrder = widget.getLocalZOrder(), opacity = widget.getOpacity();
  Vec2 position = widget.getPosition(), anchor = widget.getAnchorPoint(), size(-1, -1);
  Vec2 scale(widget.getScaleX(), widget.getScaleY());
  bool visible = widget.isVisible(), touchable = widget.isTouchEnabled(), enabled = widget.isEnabled();
  bool bright = widget.isBright(), swallow = widget.isSwallowTouches();
  Color3B color = widget.getColor();
  // A bare number scales both axes, so 1.5 becomes (1.5, 1.5); any other value must be a pair, and
  // the reader's message is replaced by one that names both forms.
  if (auto it = value.FindMember("scale"); it != value.MemberEnd() && it->value.IsNumber()) {
    float both = static_cast<float>(it->value.GetDouble());
    scale = {both, both};
  } else if (!read(value, "scale", scale, where)) {
    return fail(where, "\"scale\" must be a number or a pair of numbers");
  }
  if (!read(value, "tag", tag, where) || !read(value, "position", position, where) ||
      !read(value, "size", size, where) || !read(value, "anchor", anchor, where) ||
      !read(value, "zOrder", zOrder, where) || !read(value, "visible", visible, where) ||
      !read(value, "touchable", touchable, where) || !read(value, "enabled", enabled, where) ||
      !read(value, "bright", bright, where) || !read(value, "swallowTouches", swallow, where) ||
      !read(value, "color", color, where) || !readByte(value, "opacity", opacity, where))
    return false;
  // Size is set only when given, which leaves a widget without the key at the size its picture
  // gave it. The pictures are loaded by now, so a given size overrides theirs.
  if (value.HasMember("size")) {
    if (size.x < 0 || size.y < 0)
      return fail(where, "\"size\" must not be negative");
    widget.setContentSize({size.x, size.y});
  }
  widget.setTag(tag);
  widget.setPosition(position);
  widget.setAnchorPoint(anchor);
  widget.setScale(scale.x, scale.y);
  widget.setLocalZOrder(zOrder);
  widget.setVisible(visible);
  widget.setTouchEnabled(touchable);
  widget.setEnabled(enabled);
  widget.setBright(bright);
  widget.setSwallowTouches(swallow);
  widget.setColor(color);
  // The cast can't lose anything: readByte kept the value in 0..255.
  widget.setOpacity(static_cast<uint8_t>(opacity));
  return true;
}

// Calls itself for the children. `where` is a copy that grows on the way down: the third child of
// a root named "menu" is reported as root "menu".children[2], with its own name added once it is
// read.
Widget *Builder::widget(const Value &value, std::string where) {
  if (!value.IsObject())
    return fail(where, "a widget must be an object"), nullptr;
  std::string type, name;
  if (!read(value, "type", type, where) || !read(value, "name", name, where))
    return nullptr;
  if (!name.empty())
    where += " " + quoted(name);
  auto keys = kTypeKeys.find(type);
  // An absent or empty type isn't in the map either, so both cases are caught here and told apart
  // only for the message.
  if (keys == kTypeKeys.end())
    return fail(where, type.empty() ? "no \"type\"" : "unknown type " + quoted(type)), nullptr;
  // Refuses misspelt keys before anything is built; they would otherwise be silently ignored,
  // since the readers look up only the keys they know.
  for (const auto &member : value.GetObject()) {
    std::string key = member.name.GetString();
    auto known = [&](const std::vector<std::string> &list) {
      return std::find(list.begin(), list.end(), key) != list.end();
    };
    if (!known(kCommonKeys) && !known(keys->second))
      return fail(where, "unknown key " + quoted(key) + " for a " + type), nullptr;
  }

  Widget *widget = create(type, value, where);
  if (!widget)
    return nullptr;
  widget->setName(name);
  if (!common(*widget, value, where))
    return nullptr;

  auto children = value.FindMember("children");
  if (children == value.MemberEnd())
    return widget;
  if (!children->value.IsArray())
    return fail(where, "\"children\" must be a list"), nullptr;
  // Null for all types but PageView, whose children are added as pages.
  auto *pages = dynamic_cast<PageView *>(widget);
  for (rapidjson::SizeType i = 0; i < children->value.Size(); ++i) {
    // The local named widget hides the method, hence `this->`. A bad child fails the whole tree,
    // not just its branch.
    Widget *child = this->widget(children->value[i], where + ".children[" + std::to_string(i) + "]");
    if (!child)
      return nullptr;
    if (pages)
      pages->addPage(child);
    else
      widget->addChild(child);
  }
  return widget;
}

} // namespace

Widget *LayoutReader::load(const std::string &file) {
  auto fail = [&](const std::string &problem) -> Widget * {
    log("LayoutReader: '%s': %s", file.c_str(), problem.c_str());
    return nullptr;
  };
  std::optional<std::string> text = FileUtils::shared().getStringFromFile(file);
  if (!text)
    return fail("file not found");
  rapidjson::Document document;
  std::string problem;
  if (!parseJson(document, *text, problem))
    return fail(problem);
  if (!document.IsObject())
    return fail("the layout must be an object with a \"root\" widget");
  // As in the widgets, unknown keys are an error, so a misspelt "sheets" is reported here and not
  // as missing pictures later.
  for (const auto &member : document.GetObject()) {
    std::string key = member.name.GetString();
    if (key != "root" && key != "sheets")
      return fail("unknown key \"" + key + "\" (a layout has \"root\" and \"sheets\")");
  }
  if (!document.HasMember("root"))
    return fail("no \"root\" widget");
  Builder builder;
  // The presence test comes first because indexing a rapidjson object needs an existing member.
  // Sheets are loaded before the root wherever they stand in the file.
  if (document.HasMember("sheets") && !builder.sheets(document["sheets"]))
    return fail(builder.error);
  Widget *root = builder.widget(document["root"], "root");
  return root ? root : fail(builder.error);
}

} // namespace tv::ui
