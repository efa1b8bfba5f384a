// Drawing meshes through fixed-function GL: the material state machine, plain, skinned and sorted meshes,
// billboard meshes and the separate detail-map pass.
#include "platform/GLFunctionTable.h"

#include "dgl/dgl.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Draws meshes by keeping the GL state in step with one shared record, gTSRenderState, which every
// function here reads or changes. A frame's arrays are handed to GL, and the primitives are then
// walked with a material change only where the material word differs from the recorded one. The
// record is true only between the calls that set GL up and those that put it back, so the material
// pass and the detail pass each need their own opening and closing call. Skinned meshes bring
// their vertices up to date and then draw as plain ones, while sorted meshes choose the order of
// their clusters from the eye position.
TSRenderState gTSRenderState;

namespace {

// The two primitive type bits are left out, so a strip 0x40000005 and a triangle list 0x00000005
// count as the same material and cause no state change between them.
constexpr U32 CompareMask = 0x1FFFFFFF; // material index and no-material bit

// A zero vector is left as it is, which avoids a division by zero.
void normaliseSafe(Point3F& v)
{
  const F32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length > 0.0f)
    v.set(v.x / length, v.y / length, v.z / length);
}

// With lighting on, GL takes a vertex's alpha from the diffuse material and not from the current
// colour, so the draw alpha goes to both and a fade works for lit and unlit materials alike.
void setGLColour()
{
  const F32 colour[4] = {1.0f, 1.0f, 1.0f, gTSRenderState.drawAlpha};
  glColor4fv(colour);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
}

// Selects the unit that texture binds, enables, environments and the texture matrix apply to.
// Array pointers and the coordinate-array enable follow the separate client unit, so code that
// touches both kinds must move both.
void activeUnit(S32 unit)
{
  glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

void clientUnit(S32 unit)
{
  glClientActiveTextureARB(GLenum(GL_TEXTURE0_ARB + unit));
}

// True for the two methods that draw the detail map together with the base texture; these need the
// detail unit's coordinates, texture and matrix kept up to date while drawing.
bool detailOnUnit()
{
  const S32 method = gTSRenderState.detailMapMethod;
  return method == TSRenderState::DetailMapMultiTexture || method == TSRenderState::DetailMapCombine;
}

/// Loads the texture matrix of the active unit with the detail scale when it moved.
void updateDetailScale(F32 scale)
{
  // The comparison is with the scale last loaded, so small steps add up until they pass the
  // threshold: after loading 4.0, a request for 4.0005 is skipped and one for 4.002 is loaded. The
  // caller must have made the detail texture's unit active.
  TSRenderState& rs = gTSRenderState;
  if (std::fabs(scale - rs.currentDetailScale) <= 0.001f)
    return;
  rs.currentDetailScale = scale;
  F32 m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Element 15 stays 1. Scaling it too would cancel the effect, because texture coordinates are
  // divided by their fourth component.
  for (int i = 0; i < 15; i++)
    m[i] *= scale;
  glMatrixMode(GL_TEXTURE);
  glLoadMatrixf(m);
  glMatrixMode(GL_MODELVIEW);
}

void resetTextureMatrix()
{
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

/// The combiner of the unit after the base unit in the three-unit detail method: modulated by the primary colour,
/// or passed on unlit for a self-illuminating material. The unit holds the material's texture so that it takes
/// part in drawing; neither form reads that texture's colour.
void setLightingCombiner(bool selfIlluminating)
{
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, selfIlluminating ? GL_REPLACE : GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_PRIMARY_COLOR_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_EXT, GL_PRIMARY_COLOR_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_EXT, GL_SRC_ALPHA);
}

/// Texture coordinates of zero for meshes drawn without coordinates of their own.
const Point2F* zeroCoordinates(S32 count)
{
  // The buffer is shared and only grows. A later call for more elements can move it, so the
  // returned pointer is good for the draw at hand and should not be kept.
  static std::vector<Point2F> zeros;
  if (zeros.size() < size_t(count))
    zeros.assign(size_t(count), Point2F(0, 0));
  return zeros.data();
}

/// The saved normals of the merge vertices while a mesh draws with them blended.
std::vector<Point3F>& savedMergeNormals()
{
  static std::vector<Point3F> saved;
  return saved;
}

/// Blends the normals of the merge vertices (frame 0) toward their sources as the merge morph blends the
/// vertices; the count of normals saved, 0 when nothing was blended.
S32 blendMergeNormals(TSMesh& mesh)
{
  // A fraction of 1 or more means no morph, so nothing is saved or changed. The merge vertices are
  // the last n of frame 0: with 10 vertices per frame and 3 merge indices they are 7, 8 and 9.
  const F32 x = gTSRenderState.mergeFraction;
  const S32 n = mesh.mergeIndices.count;
  if (n == 0 || x >= 1.0f || !mesh.norms.address || mesh.norms.count < mesh.vertsPerFrame || mesh.vertsPerFrame < n)
    return 0;
  const S32 first = mesh.vertsPerFrame - n;
  std::vector<Point3F>& saved = savedMergeNormals();
  // All the originals are saved before the first one is changed, both for the later restore and
  // because a source may itself be a merge vertex.
  saved.assign(mesh.norms.address + first, mesh.norms.address + first + n);
  const F32 rest = 1.0f - x;
  for (S32 k = 0; k < n; k++)
  {
    // The index is stored signed but read as unsigned, so values above 32767 work. It must lie
    // below vertsPerFrame. With first = 7, source 3 is read from the mesh and source 8 from
    // saved[1], which still holds its unblended normal.
    const S32 source = U16(mesh.mergeIndices[k]);
    const Point3F from = source < first ? mesh.norms[source] : saved[size_t(source - first)];
    Point3F& v = mesh.norms[first + k];
    // At fraction 0.25 the result is a quarter of the vertex's own normal and three quarters of
    // the source's. It is not brought back to unit length.
    v.set(v.x * x + from.x * rest, v.y * x + from.y * rest, v.z * x + from.z * rest);
  }
  return n;
}

// The count must be the one blendMergeNormals returned for this same mesh, with no other blend in
// between, because the saved normals sit in one shared buffer.
void restoreMergeNormals(TSMesh& mesh, S32 count)
{
  if (count == 0 || (mesh.getFlags() & TSMesh::UseEncodedNormals))
    return;
  const std::vector<Point3F>& saved = savedMergeNormals();
  const S32 first = mesh.vertsPerFrame - count;
  for (S32 k = 0; k < count && size_t(k) < saved.size(); k++)
    mesh.norms[first + k] = saved[size_t(k)];
}

} // namespace

bool TSMesh::updateAlpha()
{
  TSRenderState& rs = gTSRenderState;
  // For example, an object fade of 0.5 with an environment factor of 0.8 and the other two at 1
  // gives 0.4. The old alpha stays recorded when the change is too small, so a slow fade is still
  // applied once its steps add up.
  const F32 alpha = rs.objectFade * rs.environmentFactor * rs.fogFactor * rs.globalAlphaFactor;
  if (std::fabs(alpha - rs.drawAlpha) <= 0.001f)
    return false;
  rs.drawAlpha = alpha;
  return true;
}

// Sets GL and the record to the same starting point, since setMaterial later touches only what
// differs from the record. Any state changed here must be changed in both places.
void TSMesh::initMaterials()
{
  TSRenderState& rs = gTSRenderState;
  rs.currentDetailScale = 1.0f;
  rs.fogFactor = rs.environmentFactor = rs.objectFade = rs.drawAlpha = 1.0f;
  rs.globalAlphaFactor = rs.globalAlpha;
  rs.fading = false;
  rs.textureMatrixPushed = false;

  // The detail unit multiplies the result of the unit before it by the detail texture and doubles
  // it, so a detail value of 0.5 leaves the base colour unchanged, 0.25 halves it and 1 doubles
  // it, up to the clamp. Alpha passes through untouched.
  if (rs.detailMapMethod == TSRenderState::DetailMapMultiTexture)
  {
    activeUnit(rs.detailMapTE);
    clientUnit(rs.detailMapTE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 2);
    // The code after this branch enables arrays and sets state for the base unit, so both
    // selectors have to return to it.
    activeUnit(rs.baseTE);
    clientUnit(rs.baseTE);
  }
  else if (rs.detailMapMethod == TSRenderState::DetailMapCombine)
  {
    activeUnit(rs.detailMapTE);
    clientUnit(rs.detailMapTE);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The strength of the detail map is worked into the texture. At alpha 1, x is 0 and the
    // texture passes unchanged; at alpha 0, x is 0.5 and every texel becomes 0.5; at alpha 0.5, x
    // is 0.25 and texels range from 0.25 to 0.75.
    const F32 x = (1.0f - rs.detailMapAlpha) * 0.5f;
    const F32 constant[4] = {x, x, x, 1.0f - x};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    // constant alpha x texture + constant colour x (1 - texture)
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_INTERPOLATE_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_CONSTANT_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_CONSTANT_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_EXT, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_EXT, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_CONSTANT_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);

    // This unit multiplies the faded detail by its own texture and doubles the product, so the
    // neutral detail value 0.5 gives back the texture's colour. Alpha is taken from this unit's
    // texture, which drops the constant alpha of the unit before.
    activeUnit(rs.detailMapTE + 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_PREVIOUS_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 2);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);

    // Lighting comes last, because the two units before it never read the primary colour.
    activeUnit(rs.detailMapTE + 2);
    setLightingCombiner(false);
    activeUnit(rs.baseTE);
    clientUnit(rs.baseTE);
  }

  // These values describe the GL state set below: no blending, depth writes on and normal alpha
  // blending. The no-material word matches texturing being off, so the first primitive with a real
  // material, even index 0, differs from it and goes through setMaterial.
  rs.materialFlags = TSMaterialList::S_Wrap | TSMaterialList::T_Wrap;
  rs.materialWord = Primitive::NoMaterial;

  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // With three combiners the base unit is one of them: its combiner stays.
  if (rs.detailMapMethod != TSRenderState::DetailMapCombine)
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Remembers whether the caller had lighting on, so that setMaterial does not light a scene drawn
  // unlit and resetMaterials can turn it back on after a self-illuminating material.
  rs.lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  setGLColour();
  glDisable(GL_TEXTURE_2D);
}

void TSMesh::resetMaterials()
{
  TSRenderState& rs = gTSRenderState;
  if (detailOnUnit())
  {
    activeUnit(rs.detailMapTE);
    clientUnit(rs.detailMapTE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_2D);
    // The detail unit is still active here, so its own matrix is the one reset. The next
    // initMaterials records a scale of 1 without loading a matrix and relies on this.
    if (std::fabs(rs.currentDetailScale - 1.0f) > 0.001f)
      resetTextureMatrix();
    if (rs.detailMapMethod == TSRenderState::DetailMapCombine)
    {
      const F32 clear[4] = {0, 0, 0, 0};
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, clear);
      activeUnit(rs.detailMapTE + 1);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      glDisable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 1);
      // The third unit held the material texture for its combiner.
      activeUnit(rs.detailMapTE + 2);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glDisable(GL_TEXTURE_2D);
      // The two calls below the branch must reach the detail unit whichever method was used. The
      // client unit never left it.
      activeUnit(rs.detailMapTE);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  // The unit selectors are extension functions, so they are called only where multitexturing is
  // supported.
  if (dglDoesSupportARBMultitexture())
  {
    activeUnit(rs.baseTE);
    clientUnit(rs.baseTE);
  }

  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  if (rs.lighting && !glIsEnabled(GL_LIGHTING))
    glEnable(GL_LIGHTING);
  // Other drawing code can then start from unit 0 on both the server and the client side.
  if (rs.baseTE != 0)
  {
    activeUnit(0);
    clientUnit(0);
  }
  if (rs.textureMatrixPushed)
  {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    rs.textureMatrixPushed = false;
  }
}

// Applies the alpha at once, while the fading flag makes setMaterial treat each material it sets
// as translucent, so that the alpha has an effect.
void TSMesh::setFade(F32 fade)
{
  TSRenderState& rs = gTSRenderState;
  rs.objectFade = fade;
  if (updateAlpha())
    setGLColour();
  rs.fading = true;
}

void TSMesh::clearFade()
{
  setFade(1.0f);
  // This has to follow setFade, which leaves the flag on whatever the fade value.
  gTSRenderState.fading = false;
}

// Moves GL from the recorded material to the given one and updates the record. It expects the base
// unit to be active and leaves it active.
void TSMesh::setMaterial(U32 word, TSMaterialList* materials)
{
  TSRenderState& rs = gTSRenderState;
  rs.materialChanges++;
  // Entered when the old or the new word has no material. Going to no material switches texturing
  // off and returns early; coming from it only needs texturing switched on again before the normal
  // path.
  if ((word | rs.materialWord) & Primitive::NoMaterial)
  {
    if (word & Primitive::NoMaterial)
    {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      // Blending was just switched off, so the record has to lose the translucent bit. Otherwise a
      // translucent material set next would show no change and be drawn opaque. Lighting, blend
      // function and draw alpha stay as they were.
      rs.materialFlags &= ~TSMaterialList::Translucent;
      rs.materialWord = word;
      return;
    }
    glEnable(GL_TEXTURE_2D);
  }

  const U32 m = word & Primitive::MaterialMask;
  U32 flags = materials ? materials->getFlags(m) : 0;
  if (rs.forceTranslucent || rs.fading)
    flags |= TSMaterialList::Translucent;
  U32 changed = rs.materialFlags ^ flags;
  // Unless the method is 1, a difference in this flag alone does not send the code through the
  // state changes below.
  if (rs.environmentMapMethod != 1)
    changed &= ~TSMaterialList::NeverEnvMap;
  rs.materialFlags = flags;
  rs.materialWord = m;

  const GLuint texture = materials && m < materials->size() ? materials->getMaterial(m).getGLName() : 0;
  glBindTexture(GL_TEXTURE_2D, texture);

  // Blending and depth writes are set again on any flag change, but the blend function and
  // lighting only when their own flags differ. Translucent surfaces do not write depth, so they do
  // not hide what is drawn behind them later.
  if (changed)
  {
    if (flags & TSMaterialList::Translucent)
    {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    }
    else
    {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    if (changed & (TSMaterialList::Additive | TSMaterialList::Subtractive))
    {
      // Additive wins when a material carries both flags.
      if (flags & TSMaterialList::Additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else if (flags & TSMaterialList::Subtractive)
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (changed & TSMaterialList::SelfIlluminating)
    {
      const bool selfIlluminating = (flags & TSMaterialList::SelfIlluminating) != 0;
      if (rs.detailMapMethod == TSRenderState::DetailMapCombine)
      {
        // The lighting combiner is addressed here from the base unit, in initMaterials as
        // detailMapTE + 2. Both name the same unit only when the base unit directly follows the
        // detail unit.
        activeUnit(rs.baseTE + 1);
        setLightingCombiner(selfIlluminating);
        activeUnit(rs.baseTE);
      }
      if (!selfIlluminating && rs.lighting)
        glEnable(GL_LIGHTING);
      else
        glDisable(GL_LIGHTING);
    }
  }

  // Wrap modes belong to the texture object and not to the unit, so they are set on every bind;
  // another material may have used the same texture with other modes. This has to come before the
  // active unit changes below.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & TSMaterialList::S_Wrap) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & TSMaterialList::T_Wrap) ? GL_REPEAT : GL_CLAMP_TO_EDGE);

  if (detailOnUnit())
  {
    if (rs.detailMapMethod == TSRenderState::DetailMapCombine)
    {
      activeUnit(rs.baseTE + 1);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture);
    }
    activeUnit(rs.detailMapTE);
    TextureHandle* detail = materials ? materials->getDetailTexture(m) : nullptr;
    if (detail && !detail->isNull())
    {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, detail->getGLName());
      // Loads the matrix of the detail unit, which is active at this point.
      updateDetailScale(materials->getDetailScale(m));
    }
    else
      glDisable(GL_TEXTURE_2D);
    activeUnit(rs.baseTE);
  }

  // A reflecting material lowers the draw alpha: reflection 0.5 with an environment map alpha of
  // 0.8 gives a factor of 0.4. Without a material list, or with the flag set, the factor is 1.
  rs.environmentFactor = (flags & TSMaterialList::NeverEnvMap) || !materials
                             ? 1.0f
                             : materials->getReflectionAmount(m) * rs.environmentMapAlpha;
  if (updateAlpha())
    setGLColour();
}

bool TSMesh::clampFrames(S32& frame, S32& matFrame) const
{
  if (vertsPerFrame <= 0 || !verts.address)
    return false;
  // The frames are limited by what the vertex array holds: 250 vertices at 100 per frame make 2
  // whole frames, so a request for frame 5 becomes frame 1 even if numFrames says 8. The normals
  // must cover the same frames.
  const S32 vertexFrames = verts.count / vertsPerFrame;
  const S32 frames = numFrames < vertexFrames ? numFrames : vertexFrames;
  if (frames <= 0 || !norms.address || norms.count < frames * vertsPerFrame)
    return false;
  frame = frame < 0 ? 0 : (frame >= frames ? frames - 1 : frame);
  const S32 coordinateFrames = tverts.count / vertsPerFrame;
  const S32 matFrames = numMatFrames < coordinateFrames ? numMatFrames : coordinateFrames;
  // A material frame of -1 tells the callers that there are no coordinates, and setArrays then
  // uses zeros.
  matFrame = matFrames <= 0 ? -1 : (matFrame < 0 ? 0 : (matFrame >= matFrames ? matFrames - 1 : matFrame));
  return true;
}

bool TSMesh::setArrays(S32 firstVert, S32 vertCount, S32 firstTVert) const
{
  if (firstVert < 0 || vertCount <= 0 || firstVert + vertCount > verts.count || firstVert + vertCount > norms.count)
    return false;
  // A negative start or a range that runs past the array falls back to zero coordinates, so the
  // mesh is still drawn.
  const Point2F* coordinates = firstTVert >= 0 && firstTVert + vertCount <= tverts.count && tverts.address
                                   ? tverts.address + firstTVert
                                   : zeroCoordinates(vertCount);
  // GL keeps these pointers and reads through them when drawing, so the memory must stay put until
  // then. The indices count from the first vertex of the frame, not from the start of the array.
  glVertexPointer(3, GL_FLOAT, 0, verts.address + firstVert);
  glNormalPointer(GL_FLOAT, 0, norms.address + firstVert);
  glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
  if (detailOnUnit())
  {
    clientUnit(gTSRenderState.detailMapTE);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    clientUnit(gTSRenderState.baseTE);
  }
  return true;
}

void TSMesh::drawPrimitives(S32 first, S32 end, TSMaterialList* materials, bool depthAlways) const
{
  TSRenderState& rs = gTSRenderState;
  if (end > primitives.count)
    end = primitives.count;
  for (S32 i = first < 0 ? 0 : first; i < end; i++)
  {
    const Primitive& primitive = primitives[i];
    // Compares with the material left by the previous primitive, which may belong to another mesh,
    // so neighbouring meshes with the same material share one setup.
    if ((primitive.matIndex ^ rs.materialWord) & CompareMask)
    {
      setMaterial(primitive.matIndex, materials);
      // setMaterial turns depth writes off for translucent materials, so they have to be switched
      // on again after each call.
      if (depthAlways)
        glDepthMask(GL_TRUE);
    }
    if (primitive.start < 0 || primitive.numElements <= 0 || primitive.start + primitive.numElements > indices.count)
      continue;
    // The top two bits are an offset from GL_TRIANGLES: Strip, 0x40000000, shifted down gives 1,
    // and GL_TRIANGLES + 1 is GL_TRIANGLE_STRIP.
    const GLenum mode = GLenum(GL_TRIANGLES + ((primitive.matIndex & Primitive::TypeMask) >> 30));
    glDrawElements(mode, primitive.numElements, GL_UNSIGNED_SHORT, indices.address + primitive.start);
  }
}

// Replaces the current model-view matrix, so the caller must push it first and pop it after
// drawing.
void TSMesh::applyBillboard() const
{
  MatrixF m;
  dglGetModelview(&m);
  const Point3F position = m.getPosition();
  if (meshType & BillboardZAxis)
  {
    Point3F z, x, y;
    m.getColumn(2, &z);
    // The X axis is built at right angles to Z and to the view's vertical. When Z is nearly
    // vertical that vector shrinks towards zero, so Y is built first instead: Z = (0, 1, 0) gives
    // Y = (0, 0, -1) and X = (1, 0, 0).
    if (std::fabs(z.y) < 0.99f)
    {
      x.set(z.z, 0.0f, -z.x);
      normaliseSafe(x);
      mCross(z, x, &y);
    }
    else
    {
      y.set(0.0f, z.z, -z.y);
      normaliseSafe(y);
      mCross(y, z, &x);
    }
    m.setColumn(0, x);
    m.setColumn(1, y);
    m.setColumn(2, z);
  }
  else
  {
    // Without rotation the mesh's axes line up with the viewer's.
    m.identity();
  }
  m.setPosition(position);
  dglLoadMatrix(&m);
  // The rebuilt axes no longer carry the object's scale, so it is applied again.
  if (const Point3F* scale = gTSRenderState.objectScale)
    glScalef(scale->x, scale->y, scale->z);
}

void TSMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
  if (vertsPerFrame <= 0 || !clampFrames(frame, matFrame))
    return;
  const bool billboard = (meshType & Billboard) != 0;
  if (billboard)
  {
    glPushMatrix();
    applyBillboard();
  }
  // The blend has to come before the arrays are locked, because GL may copy locked data, and the
  // restore after the unlock. The restore stands outside the draw condition so that the mesh gets
  // its normals back even when nothing was drawn.
  const S32 blended = blendMergeNormals(*this);
  if (setArrays(frame * vertsPerFrame, vertsPerFrame, matFrame < 0 ? -1 : matFrame * vertsPerFrame))
  {
    const bool lock = dglDoesSupportCompiledVertexArray();
    if (lock)
      glLockArraysEXT(0, vertsPerFrame);
    drawPrimitives(0, primitives.count, materials, false);
    if (lock)
      glUnlockArraysEXT();
  }
  restoreMergeNormals(*this, blended);
  if (billboard)
    glPopMatrix();
}

void TSSkinMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
  // An empty list passed in place of a null transform pointer, since updateSkin takes a vector.
  static const std::vector<MatrixF> none;
  const std::vector<MatrixF>* transforms = gTSRenderState.nodeTransforms;
  updateSkin(transforms ? *transforms : none);
  TSMesh::render(frame, matFrame, materials);
}

void TSSortedMesh::render(S32 frame, S32 matFrame, TSMaterialList* materials)
{
  TSRenderState& rs = gTSRenderState;
  // Each of these tables is indexed by frame, so the shortest one sets how many frames can be
  // drawn.
  const S32 frames = std::min(std::min(numFrames, startCluster.count), std::min(firstVerts.count, numVerts.count));
  if (vertsPerFrame <= 0 || frames <= 0)
    return;
  frame = frame < 0 ? 0 : (frame >= frames ? frames - 1 : frame);
  const bool billboard = (meshType & Billboard) != 0;
  if (billboard)
  {
    glPushMatrix();
    applyBillboard();
  }

  // The inverse of the model-view gives the eye in the mesh's own space, where the cluster planes
  // are. It is read after the billboard step, which changes that matrix.
  MatrixF view;
  dglGetModelview(&view);
  view.inverse();
  const Point3F eye = view.getPosition();

  // Only the entries of the frames the mesh has were checked when it was read.
  const S32 textureFrames = std::min(firstTVerts.count, std::max(numFrames, numMatFrames));
  // Material frame 0 means that the coordinates follow the geometry frame: frame 3 with material
  // frame 0 uses entry 3, if there is one. An empty table ends at -1 and so at zero coordinates.
  S32 textureFrame = matFrame > 0 ? matFrame : frame;
  if (textureFrame >= textureFrames)
    textureFrame = textureFrames - 1;
  const S32 firstVert = firstVerts[frame];
  const S32 vertCount = numVerts[frame];
  const S32 firstTVert = textureFrame >= 0 ? firstTVerts[textureFrame] : -1;
  if (firstVert >= 0 && vertCount > 0 && firstVert + vertCount <= verts.count && firstVert + vertCount <= norms.count)
  {
    const Point2F* coordinates = firstTVert >= 0 && tverts.address && firstTVert < tverts.count
                                     ? tverts.address + firstTVert
                                     : zeroCoordinates(vertCount);
    glVertexPointer(3, GL_FLOAT, 0, verts.address + firstVert);
    glNormalPointer(GL_FLOAT, 0, norms.address + firstVert);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    if (detailOnUnit())
    {
      glClientActiveTextureARB(GLenum(GL_TEXTURE0_ARB + rs.detailMapTE));
      glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
      glClientActiveTextureARB(GLenum(GL_TEXTURE0_ARB + rs.baseTE));
    }
    // Locking promises GL the whole range; only when every array holds it.
    const bool lock = dglDoesSupportCompiledVertexArray() &&
                      (coordinates != tverts.address + firstTVert || firstTVert + vertCount <= tverts.count);
    if (lock)
      glLockArraysEXT(0, vertCount);
    // drawPrimitives switches depth writes on only after a material change, so this covers leading
    // primitives that keep the material already in effect.
    if (alwaysWriteDepth)
      glDepthMask(GL_TRUE);

    S32 cluster = startCluster[frame];
    // Each cluster is drawn and then names the next one; an index outside the table ends the walk.
    // The step limit ends it too if the links form a loop.
    for (S32 steps = 0; cluster >= 0 && cluster < clusters.count && steps < clusters.count; steps++)
    {
      const Cluster& c = clusters[cluster];
      drawPrimitives(c.startPrimitive, c.endPrimitive, materials, alwaysWriteDepth);
      // The side of the cluster's plane that the eye is on picks the link. With normal (0, 0, 1)
      // and k = 2, an eye at z = 5 takes the front cluster, and one at z = 1 or exactly 2 the back
      // one. Equal links need no test.
      if (c.frontCluster != c.backCluster && mDot(c.normal, eye) <= c.k)
        cluster = c.backCluster;
      else
        cluster = c.frontCluster;
    }
    if (lock)
      glUnlockArraysEXT();
    // Returns the depth mask to what the recorded translucent material implies, because the next
    // mesh may keep that material and never call setMaterial.
    if ((rs.materialFlags & TSMaterialList::Translucent) && alwaysWriteDepth)
      glDepthMask(GL_FALSE);
  }
  if (billboard)
    glPopMatrix();
}

// ---- the detail-map pass ----

void TSMesh::initDetailPass()
{
  TSRenderState& rs = gTSRenderState;
  rs.currentDetailScale = 1.0f;
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glDepthMask(GL_TRUE);
  // The result is twice source times destination, so a source of 0.5 leaves the picture as it is,
  // darker values darken and brighter ones brighten.
  glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // The blend environment mixes from the primary colour x to the constant 1 - x by the texel. At
  // detail alpha 0 both are 0.5 and nothing changes; at 0.5 the source runs from 0.25 to 0.75,
  // which scales the picture by 0.5 to 1.5.
  const F32 x = (1.0f - rs.detailMapAlpha) * 0.5f;
  const F32 constant[4] = {1.0f - x, 1.0f - x, 1.0f - x, 1.0f};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
  glColor4f(x, x, x, 1.0f);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  // With lighting on, the lit colour would replace x in the mix.
  glDisable(GL_LIGHTING);
}

void TSMesh::renderDetailPass(S32 frame, S32 matFrame, TSMaterialList* materials)
{
  if (vertsPerFrame <= 0 || !clampFrames(frame, matFrame) || !materials)
    return;
  if (!setArrays(frame * vertsPerFrame, vertsPerFrame, matFrame < 0 ? -1 : matFrame * vertsPerFrame))
    return;
  const bool lock = dglDoesSupportCompiledVertexArray();
  if (lock)
    glLockArraysEXT(0, vertsPerFrame);
  bool drawing = false;
  // The pass tracks its material locally and leaves the shared material word alone. The separate
  // first flag makes sure the first primitive is looked up even if its word equals this starting
  // value.
  U32 previous = Primitive::NoMaterial;
  bool first = true;
  for (const Primitive& primitive : primitives)
  {
    if (first || ((primitive.matIndex ^ previous) & CompareMask))
    {
      first = false;
      previous = primitive.matIndex;
      // Drawing stays off until the new material proves to have a detail texture, so primitives
      // without a material or a detail map are skipped.
      drawing = false;
      if (!(primitive.matIndex & Primitive::NoMaterial))
      {
        const U32 m = primitive.matIndex & Primitive::MaterialMask;
        TextureHandle* detail = materials->getDetailTexture(m);
        if (detail && !detail->isNull())
        {
          drawing = true;
          glBindTexture(GL_TEXTURE_2D, detail->getGLName());
          updateDetailScale(materials->getDetailScale(m));
        }
      }
    }
    if (!drawing || primitive.start < 0 || primitive.numElements <= 0 ||
        primitive.start + primitive.numElements > indices.count)
      continue;
    const GLenum mode = GLenum(GL_TRIANGLES + ((primitive.matIndex & Primitive::TypeMask) >> 30));
    glDrawElements(mode, primitive.numElements, GL_UNSIGNED_SHORT, indices.address + primitive.start);
  }
  if (lock)
    glUnlockArraysEXT();
}

void TSMesh::resetDetailPass()
{
  TSRenderState& rs = gTSRenderState;
  glEnable(GL_LIGHTING);
  // Puts back both the matrix and its recorded scale, so the two agree when the next pass starts.
  if (std::fabs(rs.currentDetailScale - 1.0f) > 0.001f)
  {
    resetTextureMatrix();
    rs.currentDetailScale = 1.0f;
  }
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1, 1, 1, 1);
  const F32 clear[4] = {0, 0, 0, 0};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, clear);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}
