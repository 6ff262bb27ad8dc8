/*
 * Gives scene nodes touch handling, pressed and enabled state, and pictures drawn outside the
 * child list. The touch listener feeds the three handleTouch methods, which first offer each phase
 * to the widget and its ancestors and then call the widget's own callback. The flags pressed_ and
 * pressCancelled_ carry a press from touch-down to release, and changes of look go through
 * onStateChanged. Renderers are repainted whenever the displayed colour or opacity is updated, and
 * refitted through onSizeChanged.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/ui/Layout.h"

namespace tv::ui {

namespace {

// 255 leaves a channel unchanged, so white is the neutral tint; 128 with 128 gives 16384 / 255 =
// 64. The products are computed as int and cannot overflow.
Color3B multiply(const Color3B &a, const Color3B &b) {
  return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
          static_cast<uint8_t>(a.b * b.b / 255)};
}

EventDispatcher &dispatcher() {
  return Director::shared().getEventDispatcher();
}

} // namespace

Widget *Widget::create() {
  return createAutoreleased<Widget>();
}

Widget::Widget() : listener_(EventListenerTouchOneByOne::create()) {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch *touch, Event *) { return handleTouchBegan(touch); };
  listener_->onTouchMoved = [this](Touch *touch, Event *) { handleTouchMoved(touch); };
  listener_->onTouchEnded = [this](Touch *touch, Event *) { handleTouchEnded(touch, false); };
  listener_->onTouchCancelled = [this](Touch *touch, Event *) { handleTouchEnded(touch, true); };
}

// --- touch

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_)
    return;
  touchEnabled_ = enabled;
  if (enabled) {
    registerListener();
  } else {
    dispatcher().removeEventListener(listener_.get());
    // Drops a press under way without a callback; later moves and the release are ignored because
    // pressed_ is false.
    endPress();
  }
}

void Widget::registerListener() {
  // Both setTouchEnabled and onEnter come here, so the check prevents a second registration.
  if (!listener_->isRegistered())
    dispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::setSwallowTouches(bool swallow) {
  listener_->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const {
  return listener_->isSwallowTouches();
}

// Only marks the press: moves are still delivered, but the highlight stays off and the release
// becomes Canceled. Without a press it does nothing, so no mark is left for the next one.
void Widget::cancelPress() {
  if (!pressed_)
    return;
  pressCancelled_ = true;
  setHighlighted(false);
}

// Takes the point back into the widget's own space, so rotation and scale need no special case.
// With scale 2 and origin at (10, 10), world (110, 50) becomes local (50, 20).
bool Widget::hitTest(Vec2 world) const {
  AffineTransform toWorld = getNodeToWorldTransform();
  // A widget scaled to nothing covers nothing (and has no inverse).
  if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0)
    return false;
  Size size = getContentSize();
  return Rect(0, 0, size.width, size.height).contains(toWorld.inverse().apply(world));
}

bool Widget::isInsideClippingAncestors(Vec2 world) const {
  // Starts at the parent, as the widget's own box is tested by hitTest. A clipping node without a
  // stencil restricts nothing.
  for (const Node *node = getParent(); node; node = node->getParent()) {
    if (auto *layout = dynamic_cast<const Layout *>(node))
      if (layout->isClippingEnabled() && !layout->hitTest(world))
        return false;
    if (auto *clipping = dynamic_cast<const ClippingNode *>(node))
      if (clipping->getStencil() && !clipping->getStencilWorldRect().contains(world))
        return false;
  }
  return true;
}

// Visibility is checked up the whole tree, but enabled_ only on the widget itself. This decides
// touch-downs alone; a press already taken is not tested against it again.
bool Widget::takesTouchAt(Vec2 world) const {
  if (!touchEnabled_ || !enabled_)
    return false;
  for (const Node *node = this; node; node = node->getParent())
    if (!node->isVisible())
      return false;
  return hitTest(world) && isInsideClippingAncestors(world);
}

void Widget::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_)
    return;
  highlighted_ = highlighted;
  onStateChanged();
}

void Widget::endPress() {
  pressed_ = false;
  pressCancelled_ = false;
  setHighlighted(false);
}

void Widget::interceptTouchEvent(TouchEventType, Widget *, Touch *) {}

void Widget::intercept(TouchEventType type, Touch *touch) {
  // Held: a scroll event handler may change the tree.
  std::vector<Ptr<Widget>> chain;
  // The chain is collected before any handler runs, starting with this widget and going up, so a
  // change to the tree cannot alter who hears this phase.
  for (Node *node = this; node; node = node->getParent())
    if (auto *widget = dynamic_cast<Widget *>(node))
      chain.emplace_back(widget);
  for (auto &widget : chain)
    widget->interceptTouchEvent(type, this, touch);
}

void Widget::fire(TouchEventType type) {
  if (!touchCallback_)
    return;
  // A copy: the callback may replace itself.
  TouchCallback callback = touchCallback_;
  callback(this, type);
}

bool Widget::handleTouchBegan(Touch *touch) {
  if (pressed_ || !takesTouchAt(touch->getLocation()))
    return false;
  // Set before intercept, because cancelPress called from there ignores a widget that is not
  // pressed.
  pressed_ = true;
  pressCancelled_ = false;
  setHighlighted(true);
  intercept(TouchEventType::Began, touch);
  fire(TouchEventType::Began);
  return true;
}

void Widget::handleTouchMoved(Touch *touch) {
  if (!pressed_)
    return;
  // Runs before the highlight is worked out: an ancestor may start scrolling here and cancel the
  // press, or the press may end altogether, hence the new test of pressed_ below. A finger that
  // returns inside lights the widget again unless the press was cancelled.
  intercept(TouchEventType::Moved, touch);
  Vec2 at = touch->getLocation();
  setHighlighted(pressed_ && !pressCancelled_ && hitTest(at) && isInsideClippingAncestors(at));
  fire(TouchEventType::Moved);
}

void Widget::handleTouchEnded(Touch *touch, bool cancelled) {
  if (!pressed_)
    return;
  Vec2 at = touch->getLocation();
  bool inside = !cancelled && !pressCancelled_ && hitTest(at) && isInsideClippingAncestors(at);
  // Fixed before intercept, so ancestors and the callback hear the same outcome.
  TouchEventType type = inside ? TouchEventType::Ended : TouchEventType::Canceled;
  intercept(type, touch);
  // Reset before the callback, which therefore finds the widget released and no longer
  // highlighted.
  endPress();
  fire(type);
  if (inside)
    onReleasedInside();
}

// --- state

void Widget::setEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  onStateChanged();
}

void Widget::setBright(bool bright) {
  if (bright == bright_)
    return;
  bright_ = bright;
  onStateChanged();
}

void Widget::setContentSize(const Size &size) {
  // From here on adaptSize leaves the size alone. That is why adaptSize calls Node's version
  // directly, so that a natural size does not count as one set from outside.
  customSize_ = true;
  Node::setContentSize(size);
  onSizeChanged();
}

void Widget::adaptSize(const Size &natural) {
  if (!customSize_)
    Node::setContentSize(natural);
  // Runs even when the custom size is kept, since a new picture or text still has to be fitted
  // into the old box.
  onSizeChanged();
}

// --- life

void Widget::onEnter() {
  Node::onEnter();
  // A cleanup on removal drops the listener; a widget added again takes touches again.
  if (touchEnabled_)
    registerListener();
}

void Widget::onExit() {
  // The press ends silently here; the callback hears no Canceled.
  endPress();
  Node::onExit();
}

// --- drawing

std::vector<Node *> Widget::getRenderers() const {
  std::vector<Node *> nodes;
  for (const Drawn &drawn : renderers_)
    nodes.push_back(drawn.node.get());
  return nodes;
}

void Widget::draw(Renderer &renderer, const AffineTransform &nodeToWorld) {
  for (Drawn &drawn : renderers_)
    drawn.node->visit(renderer, nodeToWorld);
}

void Widget::addRenderer(Node *renderer) {
  if (!renderer)
    return;
  renderers_.push_back({renderer, Color3B::white()});
  // Painted at once, as the colour and opacity updates reach only renderers already in the list.
  paint(renderers_.back());
}

void Widget::removeRenderer(Node *renderer) {
  std::erase_if(renderers_, [&](const Drawn &drawn) { return drawn.node.get() == renderer; });
}

void Widget::setRendererTint(Node *renderer, const Color3B &tint) {
  for (Drawn &drawn : renderers_)
    if (drawn.node.get() == renderer) {
      drawn.tint = tint;
      paint(drawn);
    }
}

// Overwrites the renderer's own colour and opacity, so a lasting colour must be given through
// setRendererTint. A widget channel of 128 with tint 166 gives 83.
void Widget::paint(Drawn &drawn) const {
  drawn.node->setColor(multiply(getDisplayedColor(), drawn.tint));
  drawn.node->setOpacity(getDisplayedOpacity());
}

void Widget::updateDisplayedColor(const Color3B &parentColor) {
  // Node's update comes first because paint reads the displayed colour it sets.
  Node::updateDisplayedColor(parentColor);
  for (Drawn &drawn : renderers_)
    paint(drawn);
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
  Node::updateDisplayedOpacity(parentOpacity);
  for (Drawn &drawn : renderers_)
    paint(drawn);
}

void Widget::stretchToContent(Node *renderer) const {
  if (!renderer)
    return;
  renderer->setAnchorPoint({0, 0});
  renderer->setPosition(0, 0);
  Size natural = renderer->getContentSize(), box = getContentSize();
  // A 50 by 20 picture in a 100 by 40 box is scaled by 2 on both axes. An empty side keeps scale
  // 1, which avoids dividing by zero.
  renderer->setScale(natural.width > 0 ? box.width / natural.width : 1,
                     natural.height > 0 ? box.height / natural.height : 1);
}

SpriteFrame *Widget::loadFrame(const std::string &name, TextureResType type) {
  if (name.empty())
    return nullptr;
  if (type == TextureResType::Plist)
    return SpriteFrameCache::shared().getSpriteFrameByName(name);
  Texture2D *texture = TextureCache::shared().addImage(name);
  return texture ? SpriteFrame::createWithTexture(texture) : nullptr;
}

bool Widget::loadStatePicture(Ptr<SpriteFrame> &slot, const std::string &name, TextureResType type,
                              bool sizes) {
  SpriteFrame *frame = loadFrame(name, type);
  if (!frame)
    return false;
  // Stored before the size and state hooks run, so overrides that read the slot find the new
  // picture.
  slot = frame;
  if (sizes)
    adaptSize(frame->originalSize());
  onStateChanged();
  return true;
}

} // namespace tv::ui
