local Counter = {}
Counter.__index = Counter
function Counter:bump(n) return n + 1 end
local obj = setmetatable({}, Counter)
local start = os.clock()
local n = 0
for i = 0, 1000000 - 1 do
  n = obj:bump(n)
end
print("result " .. n)
print(string.format("time_ms %d", math.floor((os.clock() - start) * 1000)))
