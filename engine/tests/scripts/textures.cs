// What scripts see of the texture manager and the image files: the "OpenGLTex" functions, the texture
// preferences bound at start-up, and png2jpg's answers for files it cannot convert. (No window here: textures
// wait for a GL context, and flushing the cache has nothing to rebuild.)
exec("harness/check.cs");

// The preferences are bound to the manager's settings: they read back as the manager keeps them.
$pref::OpenGL::force16BitTexture = true;
check("bool preference", $pref::OpenGL::force16BitTexture, 1);
$pref::OpenGL::force16BitTexture = false;
$pref::OpenGL::textureAnisotropy = 0.25;
check("float preference", $pref::OpenGL::textureAnisotropy, 0.25);
// Without a driver the maximum anisotropy is 0: any setting becomes 0.
setOpenGLAnisotropy(4);
check("anisotropy clamped", $pref::OpenGL::textureAnisotropy, 0);

setOpenGLMipReduction(9);
setOpenGLSkyMipReduction(-1);
setOpenGLInteriorMipReduction(2);
setOpenGLTextureCompressionHint("GL_NICEST");
check("no held textures", clearTextureHolds(), 0);
flushTextureCache();
flushTextureCache();

check("missing png", png2jpg("nothing/here.png"), -1);
// console: Converting file: nothing/here.png
// console: Error: unable to open file: nothing/here.png for reading

check("missing png, with a quality", png2jpg("missing.png", 50), -1);

finishChecks();
