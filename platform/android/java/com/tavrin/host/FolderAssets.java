package com.tavrin.host;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

// The app's assets read from a folder (on a phone: AssetManager.open on the package). Names
// are relative; one that would lead out of the folder is not there.
public final class FolderAssets {
  private final Path root;

  public FolderAssets(String folder) { root = Path.of(folder).toAbsolutePath().normalize(); }

  private Path file(String name) {
    if (name == null || name.isEmpty())
      return null;
    Path path = root.resolve(name).normalize();
    return path.startsWith(root) && !path.equals(root) && Files.isRegularFile(path) ? path : null;
  }

  public boolean has(String name) { return file(name) != null; }

  // The whole file, or null when it is not there or cannot be read.
  public byte[] read(String name) {
    Path path = file(name);
    try {
      return path == null ? null : Files.readAllBytes(path);
    } catch (IOException e) {
      return null;
    }
  }
}
