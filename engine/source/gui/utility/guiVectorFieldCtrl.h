// A test bed of the screen-transition code: it prepares a swirled vector field over a test picture
// ("common/TestMap") and a copy of the screen under it, and draws a faint additive green tint over its rectangle.
#pragma once

#include "dgl/dynamicTexture.h"
#include "gui/controls/guiTickCtrl.h"

#include <memory>

class GuiVectorFieldCtrl : public GuiTickCtrl
{
  typedef GuiTickCtrl Parent;

public:
  GuiVectorFieldCtrl();
  ~GuiVectorFieldCtrl() override;

  DECLARE_CONOBJECT(GuiVectorFieldCtrl);

  bool onAdd() override;
  void onRemove() override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  const VectorField* getVectorField() const { return mVectorField.get(); }
  const TextureHandle* getTestTexture() const { return mTestTexture.get(); }
  const DynamicTexture& getScreenCopy() const { return mScreenCopy; }

  /// The swirl: texture coordinates turned about the centre by an angle that grows with the distance of the grid
  /// point from the middle of the grid.
  static void swirl(S32 i, S32 j, const VectorField* field, F32 width, F32 height, Point2F* point);

private:
  void release();

  std::unique_ptr<VectorField> mVectorField;
  DynamicTexture mScreenCopy;
  ColorF mBorderColor{1.0f, 0.0f, 0.0f, 1.0f};
  std::unique_ptr<TextureHandle> mTestTexture;
};
