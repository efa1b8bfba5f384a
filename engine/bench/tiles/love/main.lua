-- The tile benchmark for LOVE 11: a layer of 64 x 64 cells of 32 x 32 tiles, wrapping both ways, filling the
-- window and scrolling at (61, 37) pixels a second, each visible cell drawn as one quad of the tile sheet, as the
-- engine's layer does (../vorant/main.cs). After a settling second the frames of the next three seconds are
-- counted; it prints the same line as the engine's run.
-- With "empty" after the size nothing is drawn: the same frames without tiles, the cost every frame has anyway.
-- Usage: love . tiles.png width height [empty]
local W, H = 800, 600
local SIZE, COUNT = 32, 64
local image, quads, cells = nil, {}, {}
local panX, panY = 0, 0
local settle, window = 1.0, 3.0
local phaseStart, frames, measuring = 0, 0, false
local drawn = 0
local empty = false

function love.load(arg)
  W, H = tonumber(arg[2]) or W, tonumber(arg[3]) or H
  empty = arg[4] == "empty"
  love.window.setMode(W, H, {vsync = 0})
  image = love.graphics.newImage(arg[1] or "tiles.png")
  -- Bilinear both ways, as the engine's image map (filterMode SMOOTH); LOVE's default, said out loud.
  image:setFilter("linear", "linear")
  for i = 0, 63 do
    quads[i] = love.graphics.newQuad((i % 8) * SIZE, math.floor(i / 8) * SIZE, SIZE, SIZE, image:getDimensions())
  end
  for y = 0, COUNT - 1 do
    for x = 0, COUNT - 1 do cells[y * COUNT + x] = (x * 7 + y * 3) % 64 end
  end
  phaseStart = love.timer.getTime()
end

function love.update(dt)
  panX, panY = panX + 61 * dt, panY + 37 * dt
  local now = love.timer.getTime()
  if not measuring and now - phaseStart >= settle then
    measuring, phaseStart, frames, drawn = true, now, 0, 0
  elseif measuring and now - phaseStart >= window then
    local fps = frames / (now - phaseStart)
    local perFrame = empty and 0 or (W / SIZE + 1) * (H / SIZE + 1)
    print(string.format((empty and "empty" or "tiles") .. " %dx%d fps %.1f frameMs %.2f tilesPerFrame %.1f tilesPerSecond %d (counted %.1f a frame)",
                        W, H, fps, 1000 / fps, perFrame, math.floor(perFrame * fps), drawn / math.max(frames, 1)))
    love.event.quit()
  end
end

function love.draw()
  frames = frames + 1
  if empty then return end
  -- The cells under the window, from the one the pan puts at its top left, wrapped into the grid.
  local colF, rowF = panX / SIZE, panY / SIZE
  local startCol, startRow = math.floor(colF), math.floor(rowF)
  local offX, offY = (colF - startCol) * SIZE, (rowF - startRow) * SIZE
  local columns, rows = math.ceil((W + offX) / SIZE), math.ceil((H + offY) / SIZE)
  for r = 0, rows - 1 do
    local wr = (startRow + r) % COUNT
    local y = r * SIZE - offY
    for c = 0, columns - 1 do
      local wc = (startCol + c) % COUNT
      love.graphics.draw(image, quads[cells[wr * COUNT + wc]], c * SIZE - offX, y)
    end
  end
  drawn = drawn + columns * rows
end
