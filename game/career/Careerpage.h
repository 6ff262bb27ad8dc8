#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

class VinesAnim;

// The career screen: the player's record and the achievements, in four tabs (records,
// beasts, achievements, trophies) that each put a page into the one list window.
class Careerpage : public tv::Layer {
public:
  static constexpr int kPageTag = 7;

  static Careerpage *create();
  Careerpage();

  // Puts the records page in place, as the screen opens.
  void CareerpageInit();
  void RecordCallback();
  void AnimalCallback();
  void SuccessCallback();
  void TrophyCallback();
  void BackMenuCallback();
  // Moves the scroll thumb: `atTop` and `atBottom` are where the last row stands at the
  // list's start and end, `now` where it stands.
  void scrollBar(float atTop, float atBottom, float now);

  tv::Sprite *m_pBackground = nullptr;
  tv::MenuItemImage *m_pBackItem = nullptr;
  tv::Menu *m_pBackMenu = nullptr;
  tv::MenuItemImage *m_pRecordTab = nullptr, *m_pAnimalTab = nullptr, *m_pSuccessTab = nullptr,
                    *m_pTrophyTab = nullptr;
  tv::Menu *m_pTabMenu = nullptr;
  tv::Rect m_rcList; // the list window, origin at its bottom left
  tv::Sprite *m_pScrollBar = nullptr, *m_pScrollThumb = nullptr;
  std::vector<VinesAnim *> m_pVines;

protected:
  ~Careerpage() override;

private:
  // Shows `tab` as the one chosen and `page` as the page in the window.
  void ShowPage(tv::MenuItemImage *tab, tv::Layer *page);
  float ThumbTop() const;
};

extern Careerpage *g_pCareerpage;
