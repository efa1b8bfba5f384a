-- The peer of the particle benchmark: the same particle work in Lua 5.4. Particles are emitted at count / 2 a
-- second and live 2 s, stepped 125 times by 0.032 s; each step ages every particle, kills the old ones, reads its
-- size and colour from keyed life graphs, moves it and recomputes its four corners, as an emitter does.
-- Usage: lua5.4 particles.lua <count> [<count> ...]
local function graph(keys)
  return function(t)
    if t <= keys[1][1] then return keys[1][2] end
    for i = 2, #keys do
      local k = keys[i]
      if t <= k[1] then
        local p = keys[i - 1]
        local f = (t - p[1]) / (k[1] - p[1])
        return (1 - f) * p[2] + f * k[2]
      end
    end
    return keys[#keys][2]
  end
end

local sizeLife = graph({{0, 1}, {1, 0.25}})
local alphaLife = graph({{0, 1}, {1, 0}})
local redLife = graph({{0, 1}, {0.5, 0.5}, {1, 0}})

local function run(count)
  local rate, life, dt = count / 2, 2.0, 0.032
  local ps = {}
  local n, owed, seed = 0, 0.0, 1
  local function random()
    seed = (seed * 1103515245 + 12345) % 2147483648
    return seed / 2147483648
  end
  local start = os.clock()
  local updated = 0
  for step = 1, 125 do
    local i = 1
    while i <= n do
      local p = ps[i]
      p.age = p.age + dt
      if p.age > p.life then
        ps[i] = ps[n]; ps[n] = p; n = n - 1
      else
        local t = p.age / p.life
        local size = sizeLife(t) * p.base
        p.r = redLife(t); p.a = alphaLife(t)
        p.x = p.x + p.vx * p.speed * dt
        p.y = p.y + p.vy * p.speed * dt
        local c, s = math.cos(p.rot), math.sin(p.rot)
        local h = size * 0.5
        p.c0x, p.c0y = p.x - c * h + s * h, p.y - s * h - c * h
        p.c1x, p.c1y = p.x + c * h + s * h, p.y + s * h - c * h
        p.c2x, p.c2y = p.x + c * h - s * h, p.y + s * h + c * h
        p.c3x, p.c3y = p.x - c * h - s * h, p.y - s * h + c * h
        updated = updated + 1
        i = i + 1
      end
    end
    owed = owed + dt
    local make = math.floor(owed * rate)
    owed = owed - make / rate
    for _ = 1, make do
      n = n + 1
      local p = ps[n] or {}
      ps[n] = p
      local angle = random() * 2 * math.pi
      p.age, p.life, p.base, p.speed, p.rot = 0, life, 2, 10, random() * 6.28
      p.x, p.y, p.vx, p.vy = 0, 0, math.sin(angle), -math.cos(angle)
    end
  end
  local seconds = os.clock() - start
  print(string.format("lua %d: %.2f ms per step, %d particle updates, %.0f updates per 16.7 ms", count,
    seconds * 1000 / 125, updated, updated / seconds / 60))
end

for _, a in ipairs(arg) do run(tonumber(a)) end
