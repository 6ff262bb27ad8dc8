// Pictures that are mostly text: digit strips cut into exact cells, words and messages,
// rating badges, name plates, notices, dialogue lines and descriptions.
#include "tools/artgen/Paint.h"
#include "tools/artgen/Recipes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// UTF-8 characters of a text, one string each.
std::vector<std::string> characters(const std::string &s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

Canvas::TextStyle styleOf(const Params &p, float size, Colour colour) {
  Canvas::TextStyle s = titleStyle(p.num("size", size), p.colour("colour", colour));
  s.bottom = p.colour("bottom", {0, 0, 0, 0});
  s.outline = p.colour("outline", s.outline);
  s.outlineWidth = p.num("outline_w", s.outlineWidth);
  s.shadow = p.colour("shadow", s.shadow);
  s.bold = p.integer("bold", 1) != 0;
  if (p.integer("plain"))
    s.outlineWidth = 0, s.shadow.a = 0;
  return s;
}

// Ten (or more) equal cells, character i at i × cell width (or height when vertical).
// Cell sizes may be fractional: the strip is round(cells × cell) long.
Canvas digits(const Params &p) {
  std::vector<std::string> chars = characters(p.str("chars", "0123456789"));
  float cw = p.num("cell_w", 24), ch = p.num("cell_h", 34);
  bool vertical = p.integer("vertical") != 0;
  int w = vertical ? int(std::round(cw)) : int(std::round(cw * float(chars.size())));
  int h = vertical ? int(std::round(ch * float(chars.size()))) : int(std::round(ch));
  Canvas c{w, h};
  Canvas::TextStyle s = styleOf(p, ch * 0.78f, hex(0xffffff));
  // Shrink the font until the widest character fits its cell with its outline.
  float widest = 0;
  for (const std::string &x : chars)
    widest = std::max(widest, Canvas::measure(x, s.size, s.bold).first);
  float room = cw - 2 * s.outlineWidth - 1;
  if (widest > room)
    s.size *= room / widest;
  for (size_t i = 0; i < chars.size(); ++i) {
    float x = vertical ? cw / 2 : cw * (float(i) + 0.5f);
    float y = vertical ? ch * (float(i) + 0.5f) : ch / 2;
    // Each cell is drawn alone so no outline or shadow spills into its neighbours.
    Canvas cell{int(std::ceil(cw)) + 2, int(std::ceil(ch)) + 2};
    cell.text(chars[i], cell.width() / 2.0f, cell.height() / 2.0f + p.num("dy", 0), s);
    Canvas clipped{cell.width(), cell.height()};
    clipped.draw(cell, 0, 0);
    clipped.clip(roundBox(1, 1, 1 + cw, 1 + ch, 0));
    c.draw(clipped, int(std::round(x - cw / 2)) - 1, int(std::round(y - ch / 2)) - 1);
  }
  return c;
}

// A word or message. With w and h the picture has that size and the text shrinks to fit;
// without them it is just large enough.
Canvas word(const Params &p) {
  std::string text = p.str("text");
  Canvas::TextStyle s = styleOf(p, 28, hex(0xffffff));
  s.align = p.integer("align", 1);
  if (p.has("wrap"))
    text = Canvas::wrap(text, s.size, s.bold, p.num("wrap"));
  if (!p.has("w")) {
    auto [tw, th] = Canvas::measure(text, s.size, s.bold);
    float pad = s.outlineWidth + s.shadowOffset + 4;
    Canvas c{int(std::ceil(tw + 2 * pad)), int(std::ceil(th + 2 * pad))};
    c.text(text, c.width() / 2.0f, c.height() / 2.0f, s);
    return c;
  }
  float w = p.num("w"), h = p.num("h", s.size * 1.6f);
  auto [tw, th] = Canvas::measure(text, s.size, s.bold);
  float k =
      std::min(fitText(text, tw, w - 2 * s.outlineWidth - 8), fitText(text, th, h - 2 * s.outlineWidth - 4));
  s.size *= k;
  s.outlineWidth = std::max(1.0f, s.outlineWidth * k);
  Canvas c{int(w), int(h)};
  float ax = s.align == 0 ? 0.0f : s.align == 2 ? 1.0f : 0.5f;
  float x = s.align == 0 ? s.outlineWidth + 4 : s.align == 2 ? w - s.outlineWidth - 4 : w / 2;
  c.text(text, x, h / 2, s, ax, 0.5f);
  return c;
}

// A rating or combo word on a burst of rays.
Canvas badge(const Params &p) {
  float w = p.num("w", 320), h = p.num("h", 120);
  Canvas c{int(w), int(h)};
  Colour burst = p.colour("burst", hex(0xffd23a));
  float cx = p.num("cx", w / 2), cy = h / 2;
  std::vector<Pt> rays;
  for (int i = 0; i < 32; ++i) {
    float a = 2 * kPi * float(i) / 32;
    float r = i % 2 ? h * 0.3f : h * 0.5f;
    rays.push_back({cx + std::cos(a) * r * (w / h) * 0.55f, cy + std::sin(a) * r});
  }
  c.fill(polygon(rays), [&](float x, float y, float) {
    float d = std::hypot((x - cx) / (w * 0.5f), (y - cy) / (h * 0.5f));
    return withAlpha(burst, std::min(1.0f, 1.5f * std::max(0.0f, 1 - d)));
  });
  Canvas::TextStyle s = styleOf(p, h * 0.52f, hex(0xffffff));
  if (s.bottom.a == 0)
    s.bottom = hex(0xffc02a);
  s.outlineWidth = p.num("outline_w", h * 0.06f);
  if (!p.has("outline"))
    s.outline = darken(burst, 0.65f);
  float room = (p.has("text_w") ? p.num("text_w") : w) - 2 * s.outlineWidth - 10;
  s.size *= fitText(p.str("text"), Canvas::measure(p.str("text"), s.size, true).first, room);
  c.text(p.str("text"), p.num("text_x", cx), cy, s);
  return c;
}

// A name plate: a ribbon with folded ends.
Canvas ribbon(const Params &p) {
  float w = p.num("w", 200), h = p.num("h", 56);
  Colour base = p.colour("colour", hex(0xc0392b));
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  float tail = h * 0.45f;
  for (int side = -1; side <= 1; side += 2) {
    float x = side < 0 ? 0 : w;
    float inner = x - float(side) * tail * 1.6f;
    layer.fill(polygon({{inner, h * 0.25f},
                        {x, h * 0.25f},
                        {x - float(side) * tail * 0.55f, h * 0.6f},
                        {x, h * 0.95f},
                        {inner, h * 0.95f}}),
               darken(base, 0.3f));
  }
  Box body{tail, h * 0.08f, w - tail, h * 0.8f};
  litShape(layer, roundBox(body.x0, body.y0, body.x1, body.y1, 6), body, base, {6, 1.6f, 0.35f, 0.3f});
  // "colour" is the ribbon's; the text has its own.
  Canvas::TextStyle s = titleStyle(p.num("size", h * 0.42f), p.colour("text_colour", hex(0xfff4dc)));
  s.outline = darken(base, 0.65f);
  s.size *=
      fitText(p.str("text"), Canvas::measure(p.str("text"), s.size, true).first, body.x1 - body.x0 - 12);
  layer.text(p.str("text"), w / 2, (body.y0 + body.y1) / 2, s);
  withShadow(c, layer, 0, 2, 2, 0.35f);
  return c;
}

// One spoken line of a dialogue, dark text on a clear ground, wrapped to the picture's
// width from the top left; long lines get a smaller font.
Canvas dialogueLine(const Params &p) {
  float w = p.num("w", 600), h = p.num("h", 100);
  Canvas c{int(w), int(h)};
  Canvas::TextStyle s;
  s.size = p.num("size", 26);
  s.colour = p.colour("colour", hex(0x3b2314));
  s.bold = false;
  s.align = 0;
  std::string text;
  for (;; s.size -= 1) {
    text = Canvas::wrap(p.str("text"), s.size, false, w - 8);
    float tall = Canvas::measure(text, s.size, false).second;
    if (tall <= h - 4)
      break;
    if (s.size <= 12) {
      noteTextProblem("\"" + p.str("text") + "\" is " + std::to_string(int(tall)) +
                      " px tall even at 12 px, its frame " + std::to_string(int(h)));
      break;
    }
  }
  c.text(text, 4, 2, s, 0, 0);
  return c;
}

// A beast's description: a title and paragraphs, as tall as the text needs.
Canvas description(const Params &p) {
  float w = p.num("w", 250), size = p.num("size", 18);
  Colour ink = p.colour("colour", hex(0x3b2314));
  std::string title = p.str("title"), body = Canvas::wrap(p.str("text"), size, false, w - 10);
  float titleH = title.empty() ? 0 : size * 1.8f;
  float bodyH = Canvas::measure(body, size, false).second;
  Canvas c{int(w), int(std::ceil(titleH + bodyH + 12))};
  if (!title.empty()) {
    Canvas::TextStyle t = titleStyle(size * 1.25f, hex(0xfff1c8));
    t.outline = hex(0x6a3a1e);
    c.text(title, w / 2, titleH / 2, t);
  }
  Canvas::TextStyle s;
  s.size = size;
  s.colour = ink;
  s.bold = false;
  s.align = 0;
  c.text(body, 5, titleH + 4, s, 0, 0);
  return c;
}

// A short message on a dark rounded plate, as the game flashes them over a screen.
Canvas toast(const Params &p) {
  Canvas::TextStyle s = styleOf(p, 30, hex(0xfff4dc));
  std::string text = p.has("wrap") ? Canvas::wrap(p.str("text"), s.size, true, p.num("wrap")) : p.str("text");
  auto [tw, th] = Canvas::measure(text, s.size, true);
  float w = std::max(p.num("w", 0), tw + 80), h = std::max(p.num("h", 0), th + 40);
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  Sdf plate = roundBox(4, 4, w - 4, h - 8, std::min(h / 2 - 6, 26.0f));
  layer.fill(plate, [&](float, float y, float) { return mix(hex(0x3a2a4a), hex(0x1e1428), y / h); });
  layer.stroke(grow(plate, -2), 2.5f, p.colour("frame", hex(0xd9a93a)));
  if (p.has("icon"))
    drawIcon(layer, p.str("icon"), 44, h / 2 - 2, h * 0.55f);
  layer.text(text, p.has("icon") ? w / 2 + 20 : w / 2, h / 2 - 2, s);
  withShadow(c, layer, 0, 3, 4, 0.45f);
  return c;
}

// A notice strip: an item icon at the left and words placed by their centres
// ("text@x,text@x"), leaving room for number labels the screen lays over it.
Canvas notice(const Params &p) {
  float w = p.num("w", 648), h = p.num("h", 140);
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  Sdf plate = roundBox(6, 10, w - 6, h - 14, 26);
  layer.fill(plate, [&](float, float y, float) { return mix(hex(0xfff4dc), hex(0xf0d8a8), y / h); });
  layer.stroke(grow(plate, -2), 4, hex(0x8a5a34));
  if (p.has("icon"))
    drawIcon(layer, p.str("icon"), 72, h / 2 - 2, h * 0.5f);
  Canvas::TextStyle s = styleOf(p, 28, hex(0x5a3620));
  s.outlineWidth = 0;
  s.shadow.a = 0;
  for (const std::string &part : p.list("parts")) {
    size_t at = part.rfind('@');
    if (at == std::string::npos)
      continue;
    layer.text(part.substr(0, at), std::strtof(part.c_str() + at + 1, nullptr), h / 2 - 2, s);
  }
  withShadow(c, layer, 0, 3, 4, 0.4f);
  return c;
}

} // namespace

void addTextRecipes(Recipes &r) {
  r.pictures["toast"] = toast;
  r.pictures["notice"] = notice;
  r.pictures["digits"] = digits;
  r.pictures["word"] = word;
  r.pictures["badge"] = badge;
  r.pictures["ribbon"] = ribbon;
  r.pictures["dialogue-line"] = dialogueLine;
  r.pictures["description"] = description;
}

} // namespace artgen
