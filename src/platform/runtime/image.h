// An image control: a place on its form in twips, stretching on or off, and a picture.
// It handles no events.
#pragma once

#include "platform/runtime/picture.h"

namespace runtime {

struct ImageDesign {
  int left = 0, top = 0;      // twips
  int width = 0, height = 0;  // twips
  bool stretch = false;
};

class Image {
 public:
  Image(const ImageDesign& design, Picture picture)
      : design_(design), picture_(std::move(picture)) {}

  const ImageDesign& design() const { return design_; }
  const runtime::Picture& Picture() const { return picture_; }

 private:
  ImageDesign design_;
  runtime::Picture picture_;
};

}  // namespace runtime
