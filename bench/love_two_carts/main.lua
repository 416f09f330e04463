-- The two-cart world of physics_bench.cpp (BM_SideBySide) in LÖVE: two carts of 2 x 20 pieces
-- and 2 wheels on a ground, driven at each other at 50 Hz with 8 velocity and 3 position
-- iterations; rebuilt every 400 steps as there. Either form of cart: "weld", every piece its own
-- body held by weld joints, or "compound", one body per cart with a fixture per piece.
-- Prints the mean cost of a step (the drive forces and world:update) in microseconds.
--   love bench/love_two_carts [STEPS] [weld|compound]
local STEP, GAP, HALF, WHEEL, FRICTION, DRIVE = 0.02, 0.55, 0.25, 0.5, 0.2, 150

local function makeCart(rows, cols)
  local parts, joints, wheels = {}, {}, {}
  local function at(r, c) return r * cols + c + 1 end
  for r = 0, rows - 1 do
    for c = 0, cols - 1 do parts[#parts + 1] = {x = c * GAP, y = r * GAP} end
  end
  for r = 0, rows - 1 do
    for c = 0, cols - 1 do
      if c > 0 then joints[#joints + 1] = {at(r, c), at(r, c - 1)} end
      if r > 0 then joints[#joints + 1] = {at(r, c), at(r - 1, c)} end
      if r > 0 and c > 0 then joints[#joints + 1] = {at(r, c), at(r - 1, c - 1)} end
    end
  end
  for _, c in ipairs({2, cols - 3}) do
    parts[#parts + 1] = {x = c * GAP, y = -0.6, wheel = true}
    wheels[#wheels + 1] = #parts
    joints[#joints + 1] = {#parts, at(0, c)}
  end
  return {parts = parts, joints = joints, wheels = wheels}
end

local function addCart(world, def, ox, oy, group)
  local bodies = {}
  for i, p in ipairs(def.parts) do
    local b = love.physics.newBody(world, ox + p.x, oy + p.y, "dynamic")
    local shape, density
    if p.wheel then
      shape, density = love.physics.newCircleShape(WHEEL), 1 / (math.pi * WHEEL * WHEEL)
    else
      shape, density = love.physics.newRectangleShape(2 * HALF, 2 * HALF), 1 / (4 * HALF * HALF)
    end
    local f = love.physics.newFixture(b, shape, density)
    f:setFriction(FRICTION)
    f:setGroupIndex(group)  -- a cart's own pieces never collide
    bodies[i] = b
  end
  for _, j in ipairs(def.joints) do
    local a, b = bodies[j[1]], bodies[j[2]]
    local ax, ay = a:getPosition()
    local bx, by = b:getPosition()
    love.physics.newWeldJoint(a, b, 0.5 * (ax + bx), 0.5 * (ay + by), false)
  end
  local wheels = {}
  for _, w in ipairs(def.wheels) do wheels[#wheels + 1] = bodies[w] end
  return wheels
end

-- One body per cart, a fixture per piece: what the engine's rigid groups come to.
local function addCompound(world, def, ox, oy)
  local body = love.physics.newBody(world, ox, oy, "dynamic")
  local wheels = {}
  for i, p in ipairs(def.parts) do
    local shape, density
    if p.wheel then
      shape, density = love.physics.newCircleShape(p.x, p.y, WHEEL), 1 / (math.pi * WHEEL * WHEEL)
    else
      shape, density = love.physics.newRectangleShape(p.x, p.y, 2 * HALF, 2 * HALF, 0), 1 / (4 * HALF * HALF)
    end
    love.physics.newFixture(body, shape, density):setFriction(FRICTION)
  end
  for _, w in ipairs(def.wheels) do
    wheels[#wheels + 1] = {body = body, x = def.parts[w].x, y = def.parts[w].y}
  end
  return wheels
end

local function build(def, form)
  local world = love.physics.newWorld(0, -9.81, true)
  local ground = love.physics.newBody(world, 0, -0.5, "static")
  love.physics.newFixture(ground, love.physics.newRectangleShape(400, 1), 0):setFriction(FRICTION)
  if form == "compound" then
    return world, addCompound(world, def, -14, 1.1), addCompound(world, def, 4, 1.1)
  end
  local a = addCart(world, def, -14, 1.1, -1)
  local b = addCart(world, def, 4, 1.1, -2)
  return world, a, b
end

-- Each wheel's force at the wheel's centre, whichever form.
local function drive(wheels, force)
  for _, w in ipairs(wheels) do
    if w.body then
      w.body:applyForce(force, 0, w.body:getWorldPoint(w.x, w.y))
    else
      w:applyForce(force, 0)
    end
  end
end

function love.load(args)
  love.physics.setMeter(1)  -- metres, as in our engine and raw Box2D
  local steps = tonumber(args[1]) or 8000
  local form = args[2] or "weld"
  assert(form == "weld" or form == "compound", "the form is weld or compound")
  local def = makeCart(2, 20)
  local world, a, b = build(def, form)
  local now = love.timer.getTime
  local spent, age = 0, 0
  for _ = 1, steps do
    age = age + 1
    if age == 400 then
      world:destroy()
      world, a, b = build(def, form)
      age = 0
    end
    local t0 = now()
    drive(a, DRIVE)
    drive(b, -DRIVE)
    world:update(STEP, 8, 3)
    spent = spent + (now() - t0)
  end
  print(string.format("love_step_us %.2f form %s bodies %d joints %d", 1e6 * spent / steps, form,
                      world:getBodyCount(), world:getJointCount()))
  io.stdout:flush()
  os.exit(0)
end
