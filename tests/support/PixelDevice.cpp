// Pixel-test support: headless device creation, read-back and tolerant comparisons.
#include "tests/support/PixelDevice.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Formats a colour as eight zero-padded upper-case hex digits, so 0xFF00FF00 prints as "FF00FF00";
// the 16-byte buffer leaves room for the terminator.
std::string hexColour(uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", c);
  return text;
}

// Each channel passes on its own when the two values differ by at most tolerance: red 130 against
// 128 with tolerance 3 passes, 132 against 128 does not. Alpha is compared only when checkAlpha is
// set.
bool near(uint32_t got, uint32_t want, int tolerance, bool checkAlpha) {
  Rgba g = rgbaOf(got), w = rgbaOf(want);
  return std::abs(g.r - w.r) <= tolerance && std::abs(g.g - w.g) <= tolerance && std::abs(g.b - w.b) <= tolerance &&
         (!checkAlpha || std::abs(g.a - w.a) <= tolerance);
}
}  // namespace

// Out-of-range coordinates and a pixel vector shorter than width times height both give an
// all-zero colour instead of an index past the data.
Rgba PixelImage::at(int32_t x, int32_t y) const {
  // An undrawn run (QV_DRAW=none) reads back a size without pixels.
  if (!inside(x, y) || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return Rgba{};
  // Rows are stored one after another, so (x, y) sits at y * width + x; the size_t casts keep that
  // product from overflowing int.
  return rgbaOf(argb[static_cast<size_t>(y) * width + x]);
}

::testing::AssertionResult pixelNear(const PixelImage& image, int32_t x, int32_t y, uint32_t expectedArgb,
                                     int tolerance, bool checkAlpha) {
  // Fails with the coordinates before any indexing, so a bad position never reads outside argb.
  if (!image.inside(x, y)) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside";
  // Reads the raw ARGB word rather than going through at(), so the failure message can show it in
  // hex.
  uint32_t got = image.argb[static_cast<size_t>(y) * image.width + x];
  if (near(got, expectedArgb, tolerance, checkAlpha)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << hexColour(got) << ", expected "
                                       << hexColour(expectedArgb) << " +-" << tolerance;
}

::testing::AssertionResult regionNear(const PixelImage& image, const RECT& r, uint32_t expectedArgb, int tolerance,
                                      bool checkAlpha) {
  // Counts every mismatching pixel and keeps the first one in row order, so the message gives both
  // the extent of the damage and one concrete value.
  int bad = 0;
  int32_t firstX = 0, firstY = 0;
  uint32_t firstGot = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      // A region reaching past the image fails at once, whatever was counted before; an empty
      // region, with right not past left or bottom not past top, passes.
      if (!image.inside(x, y)) return ::testing::AssertionFailure() << "region passes the image";
      uint32_t got = image.argb[static_cast<size_t>(y) * image.width + x];
      // bad++ == 0 is true only for the first mismatch, so the first position is kept while later
      // ones only raise the count.
      if (!near(got, expectedArgb, tolerance, checkAlpha) && bad++ == 0) {
        firstX = x;
        firstY = y;
        firstGot = got;
      }
    }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " pixels of (" << r.left << ", " << r.top << ")-(" << r.right << ", "
                                       << r.bottom << ") differ from " << hexColour(expectedArgb) << ", first ("
                                       << firstX << ", " << firstY << ") = " << hexColour(firstGot);
}

// Builds the window, the Direct3D object and the device in that order; the device needs the
// window's handle and the object's CreateDevice.
std::unique_ptr<PixelDevice> PixelDevice::create(int32_t width, int32_t height, std::string* error) {
  std::unique_ptr<PixelDevice> p(new PixelDevice());
  // The OpenGL backend is selected and the adapter profile reset before anything is created, so
  // the device below is built on that backend from a fresh profile.
  setDeviceBackend(DeviceBackendKind::OpenGL);
  resetAdapterProfile();
  p->window_ = std::make_unique<GameWindow>();
  // The window's size is derived from the requested buffer: a 64 x 48 buffer gives a 960 x 1095
  // window. Only the back buffer below has the exact requested size.
  p->window_->setWidth(width * 15);
  p->window_->setHeight((height + 25) * 15);
  DirectX8 dx;
  p->d3d_ = dx.Direct3DCreate();
  D3DPRESENT_PARAMETERS pp;
  pp.Windowed = true;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = p->window_->hWnd();
  pp.EnableAutoDepthStencil = true;
  pp.AutoDepthStencilFormat = D3DFMT_D24X8;
  // readBack returns a picture of exactly this size, so pixel coordinates in a test are
  // back-buffer coordinates.
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  HResult hr = p->d3d_->CreateDevice(0, D3DDEVTYPE_HAL, p->window_->hWnd(), D3DCREATE_HARDWARE_VERTEXPROCESSING, pp,
                                     p->device_);
  // On failure the partly built PixelDevice is dropped with p, releasing what was already made,
  // and the reason is written only when the caller passed somewhere to put it.
  if (FAILED(hr)) {
    if (error) *error = describeHResult(hr) + ": " + lastErrorDescription();
    return nullptr;
  }
  return p;
}

// Releases the device before the Direct3D object that made it and before the window its parameters
// named.
PixelDevice::~PixelDevice() {
  device_.reset();
  d3d_.reset();
  window_.reset();
}

// ReadBackBuffer fills size and pixels together; a failure is recorded as a non-fatal expectation
// and the test goes on with whatever was filled.
PixelImage PixelDevice::readBack() {
  PixelImage image;
  HResult hr = device_->ReadBackBuffer(image.argb, image.width, image.height);
  EXPECT_EQ(hr, D3D_OK) << lastErrorDescription();
  return image;
}

// Here the size comes from the texture and ReadTexture fills only the pixels.
PixelImage PixelDevice::readTexture(const Direct3DTexture8& texture) {
  PixelImage image;
  image.width = texture.Width();
  image.height = texture.Height();
  HResult hr = device_->ReadTexture(texture, image.argb);
  EXPECT_EQ(hr, D3D_OK) << lastErrorDescription();
  return image;
}

// Makes a single mip level in the managed pool and uploads only when creation produced a texture;
// on failure the expectation is recorded and an empty pointer returned.
std::shared_ptr<Direct3DTexture8> PixelDevice::makeTexture(int32_t width, int32_t height,
                                                           const std::vector<uint32_t>& argb, D3DFORMAT format) {
  std::shared_ptr<Direct3DTexture8> texture;
  HResult hr = d3dx_.CreateTexture(device_, width, height, 1, 0, format, D3DPOOL_MANAGED, texture);
  EXPECT_EQ(hr, D3D_OK) << lastErrorDescription();
  if (texture) {
    EXPECT_EQ(device_->UploadTexture(*texture, argb.data()), D3D_OK);
  }
  return texture;
}
