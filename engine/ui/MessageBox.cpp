#include "engine/ui/MessageBox.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <iconv.h>

namespace tv {

namespace {
std::shared_ptr<MessageBoxBackend> &current() {
  static std::shared_ptr<MessageBoxBackend> backend = std::make_shared<LogMessageBox>();
  return backend;
}
} // namespace

void MessageBox::show(const std::string &title, const std::string &text) {
  current()->show(title, text);
}

void MessageBox::setBackend(std::shared_ptr<MessageBoxBackend> backend) {
  current() = backend ? std::move(backend) : std::make_shared<LogMessageBox>();
}

void LogMessageBox::show(const std::string &title, const std::string &text) {
  log("message box: [%s] %s", gb2312ToUtf8(title).c_str(), gb2312ToUtf8(text).c_str());
}

std::string gb2312ToUtf8(std::string_view text) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1))
    return std::string(text); // no converter: the bytes as they are beat nothing
  std::string out;
  char buffer[256];
  char *in = const_cast<char *>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t result = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or a sequence cut short at the end: mark it and go on after the byte.
      out += '?';
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

} // namespace tv
