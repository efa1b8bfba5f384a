#include "gui/shiny/guiEffectCanvas.h"

#include "console/console.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformWindow.h"
#include "platform/video.h"

IMPLEMENT_CONOBJECT(GuiEffectCanvas);

namespace {

/// The overlay's distortion: every texture point a hundredth of the field's width to the right.
void shiftRight(S32, S32, const VectorField*, F32 width, F32, Point2F* point)
{
  point->x += 0.01f * width;
}

} // namespace

GuiEffectCanvas::GuiEffectCanvas() : mVectorField(Point2I(16, 12), 1.0f, 1.0f)
{
  mLastWindowSize = getExtent();
}

void GuiEffectCanvas::setContent(GuiControl* control)
{
  Parent::setContent(control);
  mTickCounter = 0;
}

void GuiEffectCanvas::rebuildVectorField()
{
  const RectI canvasRect(0, 0, getExtent().x, getExtent().y);
  mDynamicTexture.update(canvasRect);
  const TextureHandle texture = mDynamicTexture.getTextureHandle();
  const U32 textureWidth = texture.getTextureWidth();
  const U32 textureHeight = texture.getTextureHeight();
  if (textureWidth == 0 || textureHeight == 0)
    return;
  mVectorField.initVectorField(F32(texture.getWidth()) / F32(textureWidth),
                               F32(texture.getHeight()) / F32(textureHeight), VectorField::FlipNone, &shiftRight);
}

void GuiEffectCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
  S32 width = 0, height = 0;
  Platform::getWindowSize(width, height);
  // Without a window the canvas draws nothing, and a frame that was not drawn is not shown.
  if (width == 0 || height == 0)
    return;

  if (mEffectActive)
    resetUpdateRegions();
  if (!drawFrame(preRenderOnly))
    return;

  if (Point2I(width, height) != mLastWindowSize)
  {
    rebuildVectorField();
    mLastWindowSize.set(width, height);
  }
  // A copy reads this frame's pixels, so the GL draws all of it first: the frame before is waited for now, so
  // that it is never queued together with this one.
  if (mStartRequested || mCopyRequested)
    waitForPreviousFrame();
  if (mStartRequested)
  {
    mStartRequested = false;
    mDynamicTexture.copyScreen();
    mEffectActive = true;
  }
  if (mEffectActive)
    drawOverlay();
  if (mCopyRequested)
  {
    mDynamicTexture.copyScreen();
    mCopyRequested = false;
  }
  // The overlay drawn after the canvas's layers belongs to the same frame: it is ended once, with all of it.
  endFrame(bufferSwap);
}

void GuiEffectCanvas::drawOverlay()
{
  const TextureHandle texture = mDynamicTexture.getTextureHandle();
  const U32 name = texture.getGLName();
  if (!name)
    return;
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const GLfloat tint[4] = {mTint.red, mTint.green, mTint.blue, mTint.alpha};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, tint);
  // The constant blend colour is an extension of older drivers; without it the tint stays as it is.
  if (glBlendColorEXT)
  {
    glBlendColorEXT(mTint.red, mTint.green, mTint.blue, mTint.alpha);
    glBlendFunc(GL_CONSTANT_COLOR, GL_ZERO);
    GLfloat readBack[4] = {tint[0], tint[1], tint[2], tint[3]};
    glGetFloatv(GL_BLEND_COLOR, readBack);
    mTint.set(readBack[0], readBack[1], readBack[2], readBack[3]);
  }
  mVectorField.renderField(true);
  glDisable(GL_TEXTURE_2D);
}

void GuiEffectCanvas::processTick()
{
  if (!mEffectActive)
    return;
  const U32 n = mTickCounter++;
  if (n < U32(EffectTicks))
    mCopyRequested = true;
  else
    mEffectActive = false;
}

ConsoleFunction(createEffectCanvas, bool, 2, 2,
                "(string windowTitle) Opens the main window and makes the canvas, one that can overlay its frames "
                "with a distorted copy of the last one.")
{
  if (Canvas)
  {
    Con::errorf("createEffectCanvas: canvas has already been instantiated");
    return false;
  }
  if (!Platform::excludeOtherInstances("VorantTest"))
  {
    Con::errorf("createEffectCanvas: another instance of the program is running");
    return false;
  }
  Platform::initWindow(320, 320, argv[1]);
  if (!Video::getResolutionList())
    return false;

  GuiEffectCanvas* canvas = new GuiEffectCanvas;
  // The canvas's "onAdd" may delete it: there is no canvas then.
  SimObjectPtr<GuiCanvas> made(canvas);
  if (!canvas->registerObject("Canvas"))
  {
    delete canvas;
    return false;
  }
  if (!made)
    return false;
  Canvas = canvas;
  return true;
}
