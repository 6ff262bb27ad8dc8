#pragma once

#include <functional>
#include <string>

#include "engine/base/Ptr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace tv::ui {

// A one-line text entry. The characters come from the host: while a field is
// attached (a tap released on it attaches it), the host sends what the player
// types to `TextField::getAttached()` through insertText and deleteBackward, and
// shows its keyboard. A touch-down anywhere else, or a new line typed, detaches
// it. The placeholder shows, tinted, while the text is empty. Without a size set
// the field takes the size of what it shows; the text sits at its left edge,
// centred vertically.
class TextField : public Widget {
public:
  enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
  using Callback = std::function<void(TextField *sender, EventType type)>;
  static constexpr Color3B kDefaultPlaceHolderColor{166, 166, 166};

  static TextField *create();
  static TextField *create(const std::string &placeHolder, const std::string &fontName, float fontSize);
  TextField(const std::string &placeHolder = "", const std::string &fontName = "", float fontSize = 20);

  // UTF-8. Cut to the maximum length; bytes that are not UTF-8 and control characters are dropped.
  void setString(const std::string &text);
  const std::string &getString() const { return text_; }
  void setPlaceHolder(const std::string &text);
  const std::string &getPlaceHolder() const { return placeHolder_; }
  void setPlaceHolderColor(const Color3B &color);
  void setFontName(const std::string &fontName);
  void setFontSize(float fontSize);
  // In characters; 0 for no limit. Cuts the text already there.
  void setMaxLength(int characters);
  int getMaxLength() const { return maxLength_; }

  // Typing, from the host. Characters beyond the maximum length are dropped; a
  // new line ends the typing (detaches) and is not added.
  void insertText(const std::string &utf8);
  // Removes the last character.
  void deleteBackward();

  // False when the field is hidden, disabled or off the running scene.
  bool attachWithIME();
  void detachWithIME();
  bool isAttached() const { return getAttached() == this; }
  // The field that receives typed text, or null.
  static TextField *getAttached();

  // One listener; a new one replaces the old.
  void addEventListener(Callback callback) { callback_ = std::move(callback); }
  Label *getRenderer() const { return label_.get(); }

  void onExit() override;

protected:
  ~TextField() override;
  void onReleasedInside() override;
  void onSizeChanged() override;

private:
  void refresh();
  void report(EventType type);

  Ptr<Label> label_;
  // Sees every touch-down while attached, to detach on one elsewhere.
  Ptr<EventListenerTouchOneByOne> outsideListener_;
  Callback callback_;
  std::string text_;
  std::string placeHolder_;
  Color3B placeHolderColor_ = kDefaultPlaceHolderColor;
  int maxLength_ = 0;
};

} // namespace tv::ui
