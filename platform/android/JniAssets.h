#pragma once

#include <memory>

#include "engine/res/AssetSource.h"
#include "platform/android/JniHost.h"

// The app's assets as the host reads them from its package: its static methods
// "hasAsset" ((Ljava/lang/String;)Z) and "readAsset" ((Ljava/lang/String;)[B, null when the
// file is missing). A host without them has no assets of its own.
class JniAssets final : public tv::AssetSource {
public:
  explicit JniAssets(std::shared_ptr<JniHost> host) : host_(std::move(host)) {}

  bool has(const std::string &name) override;
  std::optional<std::vector<unsigned char>> read(const std::string &name) override;

private:
  std::shared_ptr<JniHost> host_;
};
