-- Bunnymark for LOVE 11: N moving, alpha-blended 32 x 32 sprites bouncing in an 800 x 600 window. The count grows
-- until a frame takes longer than 1/60 s on average, then a bisection finds the largest count that holds 60 frames
-- per second. The same search runs in the engine's version (../vorant/main.cs) and in the raw GL floor
-- (../floor/floor.c); all print "bunnies N".
-- Arguments: the sprite's file, then its texture filter, "nearest" (the default here) or "linear" (bilinear, what
-- LOVE uses when a program sets none). The filter is always set explicitly, so both sides filter alike. A third
-- argument, a count, holds that many sprites with no search and prints "frames N", the frames drawn so far, about
-- five times a second (for the processor time a frame of each thread) until the program is ended.
local W, H = 800, 600
local image
local bunnies = {}
local count = 0
local low, high = 0, nil -- largest count known to hold 60 fps, smallest known not to
local settle, window = 0.5, 1.0
local phaseStart, frames, measuring
local fixed, totalFrames, lastReport = nil, 0, 0

local function addBunnies(n)
  for _ = 1, n do
    count = count + 1
    bunnies[count] = {x = love.math.random() * (W - 32), y = love.math.random() * (H - 32),
                      vx = (love.math.random() * 2 - 1) * 200, vy = (love.math.random() * 2 - 1) * 200}
  end
end

local function setCount(n)
  if n > count then addBunnies(n - count) else
    for i = count, n + 1, -1 do bunnies[i] = nil end
    count = n
  end
  phaseStart = love.timer.getTime()
  frames = 0
  measuring = false
end

function love.load(arg)
  love.math.setRandomSeed(1234)
  image = love.graphics.newImage(arg[1] or "bunny.png")
  local filter = arg[2] or "nearest"
  image:setFilter(filter, filter)
  print("filter " .. filter)
  fixed = tonumber(arg[3] or "")
  setCount(fixed or 100)
end

local function decide(fps)
  if fps >= 60 then low = count else high = count end
  local nextCount
  if not high then nextCount = count * 2
  elseif high - low <= math.max(low * 0.03, 25) then
    print(string.format("bunnies %d", low))
    love.event.quit()
    return
  else nextCount = math.floor((low + high) / 2) end
  print(string.format("count %d fps %.1f", count, fps))
  setCount(nextCount)
end

function love.update(dt)
  for i = 1, count do
    local b = bunnies[i]
    b.x = b.x + b.vx * dt
    b.y = b.y + b.vy * dt
    if b.x < 0 then b.x = -b.x; b.vx = -b.vx elseif b.x > W - 32 then b.x = 2 * (W - 32) - b.x; b.vx = -b.vx end
    if b.y < 0 then b.y = -b.y; b.vy = -b.vy elseif b.y > H - 32 then b.y = 2 * (H - 32) - b.y; b.vy = -b.vy end
  end
  local now = love.timer.getTime()
  if fixed then return end
  if not measuring and now - phaseStart >= settle then
    measuring = true
    phaseStart = now
    frames = 0
  elseif measuring and now - phaseStart >= window then
    decide(frames / (now - phaseStart))
  end
end

function love.draw()
  love.graphics.setBlendMode("alpha")
  for i = 1, count do
    local b = bunnies[i]
    love.graphics.draw(image, b.x, b.y)
  end
  frames = frames + 1
  totalFrames = totalFrames + 1
  if fixed then
    local now = love.timer.getTime()
    if now - lastReport >= 0.2 then
      lastReport = now
      print("frames " .. totalFrames)
      io.stdout:flush()
    end
  end
end
