function q = loading_grid(output, nitrogen)
%LOADING_GRID  The equilibrium loadings over a grid of temperature and pressure, drawn.
%   q = loading_grid() computes the loadings at 61 temperatures (250 to 400 K) and 61
%   pressures (0 to 30) in one call of kelmora.loading: the temperatures a column, the
%   pressures a row and one composition, expanded against each other, give q of 61-by-61-by-2,
%   q(i, j, :) the loadings of hydrogen and nitrogen at T(i) and P(j). It shows the nitrogen
%   loading as a surface; loading_grid('grid.png') writes the figure to that file instead,
%   with no window (as on a machine without a display). nitrogen is the mole fraction of
%   nitrogen (0.25 unless given).
if nargin < 2
    nitrogen = 0.25;
end
T = linspace(250, 400, 61)';            % K, a column
P = linspace(0, 30, 61);                % a row
q = kelmora.loading(T, P, [1 - nitrogen, nitrogen]);
if nargin < 1 || isempty(output)
    figure();
else
    figure('Visible', 'off');
end
surf(P, T, q(:, :, 2), 'EdgeColor', 'none');
xlabel('pressure P');
ylabel('temperature T (K)');
zlabel('nitrogen loading');
title(sprintf('kelmora %s: nitrogen loading, y(N2) = %g', kelmora.version(), nitrogen));
if nargin >= 1 && ~isempty(output)
    print(gcf, output, '-dpng', '-r100');
    close(gcf);
end
end
