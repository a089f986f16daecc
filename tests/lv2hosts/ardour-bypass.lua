-- Run by ardour7-lua (tests/lv2hosts/ardour-cases.sh): a new session with one stereo track
-- and the plug-in on it, the track's plug-in switched off as Ardour's bypass button does, and
-- the session saved. Prints one "name value" line per observation for the shell to judge.
local dir, uri = arg[1], arg[2]
-- No sound card: the dummy backend, if Ardour offers it.
AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session(dir, "bypass", 48000)
assert(session, "cannot create the session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "echo", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local plugin = ARDOUR.LuaAPI.new_plugin(Session, uri, ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "Ardour does not find " .. uri)
assert(tracks:front():add_processor_by_index(plugin, 0, nil, true) == 0, "cannot add the plug-in")
local insert = plugin:to_insert()
-- The enabled port is the plug-in's 23rd control input, after the 22 parameters.
local function enabled_port() return (ARDOUR.LuaAPI.get_plugin_insert_param(insert, 22, true)) end
print("enabled-before " .. tostring(insert:enabled()) .. " " .. enabled_port())
insert:enable(false)
print("enabled-after " .. tostring(insert:enabled()) .. " " .. enabled_port())
Session:save_state("", false, false, false, false, false)
close_session()
