! The array interface from Fortran: the loading of three states and its pressure derivative.
program loading
    use, intrinsic :: iso_c_binding
    use kelmora
    implicit none
    real(c_double) :: t(3) = [250d0, 300d0, 350d0], p(3) = 5d0, y(2, 3) = 0.5d0, q(2, 3), dq_dp(2, 3)
    if (kelmora_loading(c_null_ptr, 3_c_size_t, 2_c_int64_t, t, p, y, q, dq_dp=dq_dp) /= KELMORA_OK) stop 1
    print '(a, 2es25.16e3)', 'q at 300 K:    ', q(:, 2)
    print '(a, 2es25.16e3)', 'dq/dP at 300 K:', dq_dp(:, 2)
end program loading
