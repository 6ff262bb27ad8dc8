/*
 * Lets one text field at a time receive typed characters, and shows its text or its placeholder
 * through a single label. Incoming text is split into characters first, so the length limit counts
 * characters rather than bytes. Changes to text, colour or font end in refresh, which updates the
 * label and then the size. Attaching and detaching change the shared pointer and the outside-touch
 * listener together, and only then report the event.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <vector>

#include "engine/director/Director.h"

namespace tv::ui {

namespace {

// Shared by all fields and not owning: the destructor clears it, so it is not left pointing at a
// deleted field.
TextField *attached = nullptr;

// The characters of `utf8`, each as its bytes. Bytes that do not form UTF-8 and
// control characters are dropped: the host's text is not trusted to be clean.
std::vector<std::string> characters(const std::string &utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // C0, C1 and F5 upwards never occur in UTF-8; they get length 0, as does a continuation byte
    // with no lead.
    size_t length = lead < 0x80                   ? 1
                    : lead >= 0xC2 && lead < 0xE0 ? 2
                    : lead >= 0xE0 && lead < 0xF0 ? 3
                    : lead >= 0xF0 && lead < 0xF5 ? 4
                                                  : 0;
    bool valid = length > 0 && i + length <= utf8.size();
    for (size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    // Skips one byte only, so a good character after a broken one survives: E4 followed by 41
    // drops E4 and keeps "A".
    if (!valid) {
      ++i;
      continue;
    }
    if (length > 1 || (lead >= 0x20 && lead != 0x7F))
      out.push_back(utf8.substr(i, length));
    i += length;
  }
  return out;
}

EventDispatcher &events() {
  return Director::shared().getEventDispatcher();
}

} // namespace

TextField *TextField::create() {
  return createAutoreleased<TextField>();
}

TextField *TextField::create(const std::string &placeHolder, const std::string &fontName, float fontSize) {
  return createAutoreleased<TextField>(placeHolder, fontName, fontSize);
}

TextField::TextField(const std::string &placeHolder, const std::string &fontName, float fontSize)
    : label_(Label::create("", fontName, fontSize)), outsideListener_(EventListenerTouchOneByOne::create()),
      placeHolder_(placeHolder) {
  addRenderer(label_.get());
  outsideListener_->onTouchBegan = [this](Touch *touch, Event *) {
    if (!hitTest(touch->getLocation()))
      detachWithIME();
    // Never claims the touch; this listener only watches where it lands.
    return false;
  };
  setTouchEnabled(true);
  refresh();
}

TextField::~TextField() {
  if (attached == this)
    attached = nullptr;
  events().removeEventListener(outsideListener_.get());
}

void TextField::setString(const std::string &text) {
  std::string kept;
  int count = 0;
  for (const std::string &c : characters(text)) {
    if (maxLength_ > 0 && count == maxLength_)
      break;
    kept += c;
    ++count;
  }
  // Replaced only after the loop, because setMaxLength passes text_ itself as the argument.
  text_ = std::move(kept);
  refresh();
}

void TextField::setPlaceHolder(const std::string &text) {
  placeHolder_ = text;
  refresh();
}

void TextField::setPlaceHolderColor(const Color3B &color) {
  placeHolderColor_ = color;
  refresh();
}

void TextField::setFontName(const std::string &fontName) {
  label_->setFontName(fontName);
  refresh();
}

void TextField::setFontSize(float fontSize) {
  label_->setFontSize(fontSize);
  refresh();
}

void TextField::setMaxLength(int characters) {
  maxLength_ = std::max(characters, 0);
  setString(text_);
}

void TextField::insertText(const std::string &utf8) {
  size_t newline = utf8.find_first_of("\r\n");
  // Without a line break, newline is npos and the whole string is taken. With limit 5 and "abc"
  // present, "defg\n" adds "de", reports InsertText once, then detaches.
  std::vector<std::string> typed = characters(utf8.substr(0, newline));
  size_t count = characters(text_).size();
  bool added = false;
  for (const std::string &c : typed) {
    if (maxLength_ > 0 && count >= static_cast<size_t>(maxLength_))
      break;
    text_ += c;
    ++count;
    added = true;
  }
  if (added) {
    refresh();
    report(EventType::InsertText);
  }
  if (newline != std::string::npos)
    detachWithIME();
}

void TextField::deleteBackward() {
  if (text_.empty())
    return;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte: in 61 C3 A9 it stops at C3,
  // and erasing from there leaves 61.
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
    --end;
  text_.erase(end);
  refresh();
  report(EventType::DeleteBackward);
}

bool TextField::attachWithIME() {
  if (isAttached())
    return true;
  if (!isRunning() || !isEnabled())
    return false;
  for (const Node *node = this; node; node = node->getParent())
    if (!node->isVisible())
      return false;
  // The previous field hears DetachWithIME before this one hears AttachWithIME.
  if (attached)
    attached->detachWithIME();
  attached = this;
  events().addEventListenerWithFixedPriority(outsideListener_.get(), -1);
  report(EventType::AttachWithIME);
  return true;
}

void TextField::detachWithIME() {
  if (!isAttached())
    return;
  // Cleared before the report, so the callback already sees the field as detached and a nested
  // detach does nothing.
  attached = nullptr;
  events().removeEventListener(outsideListener_.get());
  report(EventType::DetachWithIME);
}

TextField *TextField::getAttached() {
  return attached;
}

void TextField::onExit() {
  detachWithIME();
  Widget::onExit();
}

void TextField::onReleasedInside() {
  attachWithIME();
}

void TextField::refresh() {
  bool empty = text_.empty();
  label_->setString(empty ? placeHolder_ : text_);
  setRendererTint(label_.get(), empty ? placeHolderColor_ : Color3B::white());
  adaptSize(label_->getContentSize());
}

void TextField::onSizeChanged() {
  label_->setAnchorPoint({0, 0.5f});
  label_->setPosition(0, getContentSize().height / 2);
}

void TextField::report(EventType type) {
  if (!callback_)
    return;
  // Called through a copy, since the callback may install another listener.
  Callback callback = callback_;
  callback(this, type);
}

} // namespace tv::ui
