// What the land and water surfaces share: the cell under a point by the table's hex geometry,
// its fog texel, the light, the reach tint and the grid lines.
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;

uniform sampler2D cells;
uniform ivec2 map_size;
uniform vec3 reach_tint;
uniform float grid;
uniform float gloss;
uniform vec3 u_light_dir;
uniform vec3 u_ambient;
uniform vec3 u_eye;

out vec4 o_color;

const float SQRT3 = 1.7320508;

float round_away(float v) {
    return sign(v) * floor(abs(v) + 0.5);
}

// The axial hex holding (x, z), ties broken as the picking code breaks them.
vec2 axial_at(float x, float z) {
    float qf = SQRT3 / 3.0 * x - z / 3.0;
    float rf = 2.0 / 3.0 * z;
    float sf = -qf - rf;
    float q = round_away(qf);
    float r = round_away(rf);
    float s = round_away(sf);
    float dq = abs(q - qf);
    float dr = abs(r - rf);
    float ds = abs(s - sf);
    if (dq > dr && dq > ds) {
        q = -r - s;
    } else if (dr > ds) {
        r = -q - s;
    }
    return vec2(q, r);
}

vec3 shade(vec3 n, float shine) {
    float diffuse = max(dot(n, -u_light_dir), 0.0);
    vec3 c = v_color.rgb * (u_ambient * 0.55 + vec3(0.8 * diffuse));
    vec3 to_eye = normalize(u_eye - v_world);
    vec3 half_way = normalize(to_eye - u_light_dir);
    // The 24th power by squaring: the software rasteriser's pow is a log and an exp per pixel.
    float h = max(dot(n, half_way), 0.0);
    float h3 = h * h * h;
    float h6 = h3 * h3;
    float h12 = h6 * h6;
    float highlight = h12 * h12;
    return c + vec3(highlight * shine * 0.18);
}

vec3 surface(vec3 n) {
    vec3 c = shade(n, gloss);
    vec2 qr = axial_at(v_world.x, v_world.z);
    int row = int(qr.y);
    int col = int(qr.x) + (row - (row & 1)) / 2;
    if (row >= 0 && col >= 0 && row < map_size.y && col < map_size.x) {
        vec4 texel = texelFetch(cells, ivec2(col, row), 0);
        c *= texel.r;
        if (texel.g > 0.5) c *= reach_tint;
    }
    // The distance to the hexagon's edge, against a line about two pixels wide.
    float cx = SQRT3 * (qr.x + qr.y * 0.5);
    float cz = 1.5 * qr.y;
    float dx = abs(v_world.x - cx);
    float dz = abs(v_world.z - cz);
    float edge = SQRT3 * 0.5 - max(dx, dx * 0.5 + dz * SQRT3 * 0.5);
    float width = max(fwidth(edge) * 1.5, 0.012);
    float line = 1.0 - smoothstep(0.0, width, edge);
    c = mix(c, c * 0.25, line * grid * 2.0);
    return min(c, vec3(1.0));
}
