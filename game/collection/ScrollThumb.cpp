// The thumb of a list's scroll bar, moved with the list.
#include "game/collection/ScrollThumb.h"

void MoveScrollThumb(const tv::ui::ScrollView &list, const tv::ui::Widget &bar, tv::ui::Widget &thumb,
                     float span, float low, float high) {
  float range = list.getInnerContainerSize().height - list.getContentSize().height;
  // A list that fits its view leaves the thumb alone, which also avoids dividing by zero.
  if (range <= 0)
    return;
  float barHeight = bar.getContentSize().height;
  float y = -list.getInnerContainerPosition().y / range * (barHeight - span);
  if (y < -span)
    y = low;
  if (y > barHeight)
    y = high;
  thumb.setPositionY(y);
}
