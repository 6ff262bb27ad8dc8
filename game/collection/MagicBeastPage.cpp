#include "game/collection/MagicBeastPage.h"

MagicBeastPage *g_pMagicBeastPage = nullptr;

MagicBeastPage *MagicBeastPage::create() {
  return tv::createAutoreleased<MagicBeastPage>();
}

MagicBeastPage::MagicBeastPage() {
  g_pMagicBeastPage = this;
}

MagicBeastPage::~MagicBeastPage() {
  if (g_pMagicBeastPage == this)
    g_pMagicBeastPage = nullptr;
}
