-- A headless Ardour session, driven by tests/vst3/run-ardour.sh through ardour7-lua with the
-- dummy backend: two stereo tracks, each a generator of plucked tones
-- (tests/vst3/ardour/plucks.lua) into Vesperine, one through the VST 3 bundle, one through the
-- VST 2.4 library, the latter's output negated (tests/vst3/ardour/invert.lua). Both plug-ins run
-- in the same cycles of the same session, so the master bus is exact silence while they render
-- the same samples; a second export without the negation shows that they render something.
-- VESPERINE_STEP says what to do:
--   new     a new session at 96 BPM with both plug-ins, saved and loaded again; the plug-ins
--           at their defaults are exported, then the Link program "Dream Cascade" is loaded
--           and the cells raised, the session saved and loaded again and exported
--   reload  the saved session loaded again and exported
-- VESPERINE_SESSION is the session's directory, VESPERINE_EXPORTS the exports' folder,
-- VESPERINE_PRESET the uuid of the export preset (32-bit float WAV, no dither).
local step = os.getenv("VESPERINE_STEP")
local dir = os.getenv("VESPERINE_SESSION")
local exports = os.getenv("VESPERINE_EXPORTS")
local name = "vesperine"
local rate = 48000
local seconds = 6

-- The cells' amounts that the program step sets after the program, in parameter order.
local cells = { 25, 50, 75, 12.5, 37.5, 62.5, 87.5, 100, 25, 50, 75, 12.5, 37.5, 62.5, 40, 50 }

local function fail(why)
	print("ardour-session: FAILED: " .. why)
	os.exit(1)
end

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)

local plugins = {}
local inverters = {}
local function find_processors()
	for _, format in ipairs({ "VST3", "LXVST" }) do
		local route = Session:route_by_name(format)
		if route:isnil() then fail("the track " .. format .. " is missing") end
		plugins[format] = route:nth_plugin(1)
		inverters[format] = route:nth_plugin(2)
		if plugins[format]:isnil() or inverters[format]:isnil() then
			fail("the " .. format .. " track lost a processor in the saved session")
		end
	end
end

-- The saved session loaded again. A loading session runs no cycle until every processor is in
-- place, so both plug-ins start in the same cycle and from then on see the same blocks: their
-- echoes' lines stand at the same place. Inserted into a running session one after the other,
-- the first plug-in would run the idle blocks between the insertions alone, and its echoes
-- would round in other places than the second one's, in the last bits. A program has the
-- same hazard: each plug-in starts the program afresh at its own next block.
local function reopen()
	Session:save_state("", false, false, false, false, false)
	close_session()
	if not load_session(dir, name) then fail("the saved session did not load") end
	find_processors()
end

if step == "reload" then
	if not load_session(dir, name) then fail("the saved session did not load") end
	find_processors()
else
	if not create_session(dir, name, rate) then fail("no session") end
	local tm = Temporal.TempoMap.fetch_writable()
	tm:set_tempo(Temporal.Tempo(96, 96, 4), Temporal.timepos_t(0))
	Temporal.TempoMap.update(tm)
	for _, format in ipairs({ "VST3", "LXVST" }) do
		local tracks = Session:new_audio_track(2, 2, nil, 1, format, ARDOUR.PresentationInfo.max_order,
		                                       ARDOUR.TrackMode.Normal, true)
		local track = tracks:front()
		local plucks = ARDOUR.LuaAPI.new_luaproc(Session, "Vesperine Test Plucks")
		if plucks:isnil() then fail("no generator of plucked tones") end
		track:add_processor_by_index(plucks, 0, nil, true)
		local plugin = ARDOUR.LuaAPI.new_plugin(Session, "Vesperine", ARDOUR.PluginType[format], "")
		if plugin:isnil() then fail("Ardour does not know the " .. format .. " plug-in") end
		track:add_processor_by_index(plugin, 1, nil, true)
		local inverter = ARDOUR.LuaAPI.new_luaproc(Session, "Vesperine Test Invert")
		if inverter:isnil() then fail("no inverter") end
		track:add_processor_by_index(inverter, 2, nil, true)
	end
	reopen()
end

local function invert(inverted)
	ARDOUR.LuaAPI.set_processor_param(inverters.LXVST, 0, inverted and 1 or 0)
	ARDOUR.LuaAPI.usleep(100000)
end

local function export(file)
	local e = Session:simple_export()
	e:set_folder(exports)
	e:set_name(file)
	e:set_range(0, rate * seconds)
	if not e:set_preset(os.getenv("VESPERINE_PRESET")) then fail("no export preset") end
	if not e:run_export() then fail("the export of " .. file .. " failed") end
end

-- The difference of the two renders, then their sum.
local function renders(label)
	invert(true)
	export(label .. "-difference")
	invert(false)
	export(label .. "-sum")
end

-- Every value as the host holds it.
local function print_values()
	for format, plugin in pairs(plugins) do
		for i = 0, 21 do
			print(string.format("value %s %d %.6f", format, i, ARDOUR.LuaAPI.get_processor_param(plugin, i)))
		end
	end
end

if step == "new" then
	renders("defaults")
	for format, plugin in pairs(plugins) do
		local p = plugin:to_insert():plugin(0)
		local preset = p:preset_by_label("Dream Cascade")
		if preset == nil then fail("no factory program Dream Cascade in " .. format) end
		if not p:load_preset(preset) then fail("the program did not load into " .. format) end
		for k, percent in ipairs(cells) do
			-- A VST 3 host sets plain values (percent), a VST 2.4 host normalized ones.
			local value = format == "VST3" and percent or percent / 100
			ARDOUR.LuaAPI.set_processor_param(plugin, 3 + k, value)
		end
	end
	-- The host learns a VST 3 program's values from the plug-in's next block.
	ARDOUR.LuaAPI.usleep(500000)
	print_values()
	reopen()
	renders("program")
else
	renders("reloaded")
	print_values()
end

close_session()
print("ardour-session: " .. step .. " done")
