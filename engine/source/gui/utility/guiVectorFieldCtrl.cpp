#include "gui/utility/guiVectorFieldCtrl.h"

#include "console/console.h"
#include "platform/GLFunctionTable.h"

#include <cmath>

IMPLEMENT_CONOBJECT(GuiVectorFieldCtrl);

GuiVectorFieldCtrl::GuiVectorFieldCtrl() = default;

GuiVectorFieldCtrl::~GuiVectorFieldCtrl()
{
  release();
}

void GuiVectorFieldCtrl::release()
{
  mVectorField.reset();
  mTestTexture.reset();
}

bool GuiVectorFieldCtrl::onAdd()
{
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  mVectorField = std::make_unique<VectorField>(Point2I(16, 21), 1.0f, 1.0f, VectorField::FlipNone, nullptr);
  mTestTexture = std::make_unique<TextureHandle>("common/TestMap", SingleLevelTexture, false);
  mScreenCopy.update(mBounds);
  mBorderColor.set(1.0f, 0.0f, 0.0f, 1.0f);
  return true;
}

void GuiVectorFieldCtrl::onRemove()
{
  release();
  Parent::onRemove();
}

void GuiVectorFieldCtrl::swirl(S32 i, S32 j, const VectorField* field, F32, F32, Point2F* point)
{
  const Point2I resolution = field->getResolution();
  const F32 di = F32(i) - F32(resolution.x) / 2.0f;
  const F32 dj = F32(j) - F32(resolution.y) / 2.0f;
  const F32 angle = std::sqrt(di * di + dj * dj) * F32(M_PI) / 64.0f;
  const F32 c = std::cos(angle), s = std::sin(angle);
  const F32 u = point->x - 0.5f, v = point->y - 0.5f;
  point->x = u * c - v * s + 0.5f;
  point->y = u * s + v * c + 0.5f;
}

void GuiVectorFieldCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  Parent::resize(newPosition, newExtent);
  mScreenCopy.update(mBounds);
  // The field spans the part of the test texture its picture fills; without the picture there is nothing to span.
  if (!mVectorField || !mTestTexture || mTestTexture->isNull())
    return;
  const U32 textureWidth = mTestTexture->getTextureWidth();
  const U32 textureHeight = mTestTexture->getTextureHeight();
  if (textureWidth == 0 || textureHeight == 0)
    return;
  mVectorField->initVectorField(F32(mTestTexture->getWidth()) / F32(textureWidth),
                                F32(mTestTexture->getHeight()) / F32(textureHeight), VectorField::FlipNone, &swirl);
}

void GuiVectorFieldCtrl::onRender(Point2I offset, const RectI&)
{
  // Without its test picture the test bed shows nothing.
  if (!mTestTexture || mTestTexture->isNull())
    return;

  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  // The wrap and border settings belong to the test texture, so it is the one bound while they are set.
  glBindTexture(GL_TEXTURE_2D, mTestTexture->getGLName());
  const GLint clamp = gGLState.has_texture_edge_clamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clamp);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clamp);
  const GLfloat border[4] = {mBorderColor.red, mBorderColor.green, mBorderColor.blue, mBorderColor.alpha};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);

  // A tenth of the colour added to the screen: through the constant blend colour where the driver offers it,
  // otherwise as the colour already scaled.
  const bool constantBlend = gGLState.has_EXT_blend_color && gGLState.has_EXT_blend_minmax;
  if (constantBlend)
  {
    glBlendEquationEXT(GL_FUNC_ADD);
    glBlendColorEXT(0.1f, 0.1f, 0.1f, 0.0f);
    glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
    glColor4ub(0, 128, 0, 255);
  }
  else
  {
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4ub(0, 13, 0, 255);
  }
  glRecti(offset.x, offset.y, offset.x + mBounds.extent.x, offset.y + mBounds.extent.y);

  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
