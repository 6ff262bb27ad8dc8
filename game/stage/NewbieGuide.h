#pragma once

#include "engine/scene/Layer.h"

// A tutorial of picture pages, shown once per stage before its goal panel; each tap turns
// a page, the last one hands over to the goal panel.
class NewbieGuide : public tv::Layer {
public:
  static constexpr int kTag = 255; // among the goal panel's children

  static NewbieGuide *create();
  NewbieGuide();

  // Shows page 1 of tutorial `guide`; `parent` is the goal panel it hands over to.
  void InitGuide(int guide, tv::Node *parent);
  // The picture of page `page` of tutorial `guide`.
  static std::string PagePicture(int guide, int page);

  int m_iGuide = 0;
  int m_iPage = 1;
  tv::Node *m_pParent = nullptr;

private:
  void onTouchEnded();
};
