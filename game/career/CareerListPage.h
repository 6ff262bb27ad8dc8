#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

// What the four career pages share: rows in a vertical list seen through the career screen's
// list window, dragged with one finger, snapping back at the ends and gliding on after a
// quick release, with the screen's scroll thumb following.
class CareerListPage : public tv::Layer {
public:
  // Where a release puts the list: the first row at e + top (dragged past the start), at
  // e + shortList (a list shorter than the window), the last row at B + bottom (past the end).
  struct Targets {
    float top, shortList, bottom;
  };
  static constexpr float kSnapSeconds = 0.5f;

  // Row i stands i × (row height + `step`) under the first, which is `firstOffset` under the
  // window's top; `spacing` is the gap the end tests count between rows.
  CareerListPage(const tv::Rect &window, int spacing, float firstOffset, float step, Targets targets);

  bool onTouchBegan(tv::Vec2 world);
  void onTouchMoved(tv::Vec2 world);
  void onTouchEnded(tv::Vec2 world);
  void update(float dt) override;

  const std::vector<tv::Node *> &rows() const { return m_vRows; }
  int m_iScrollState = 0; // 0 idle, 1 snapping into place, 2 gliding after a release

protected:
  static constexpr float kTapSlack = 8; // a touch that moved less is a tap
  // A tap inside the window.
  virtual void OnTap(tv::Vec2) {}
  // Adds the next row under the last one, centred in the window.
  void AddRow(tv::Node *row);

  std::vector<tv::Node *> m_vRows;
  tv::Layer *m_pContainer = nullptr;
  tv::Vec2 m_ptTouch;
  tv::Vec2 m_ptStart;
  float m_fLastDelta = 0;
  int m_iSpacing = 0;

private:
  float First() const; // e: where the first row stands at the start
  float Bottom() const;
  float Last() const; // B: where the last row stands at the end
  float ListEnd() const;
  // The first test that holds snaps the list; false when none does.
  bool SnapIfBeyond(const Targets &targets);
  void MoveRows(float dy, float seconds);

  tv::Rect m_rcWindow; // origin at the bottom left, in design units
  float m_fFirstOffset, m_fStep;
  Targets m_targets;
};
